#pragma once

// Picks Qt Multimedia's FFmpeg backend on Linux unless QT_MEDIA_BACKEND says
// otherwise: Debian's Qt 6.4 defaults to GStreamer, whose decoders and sound
// output are packages of their own, while FFmpeg's libraries come with Qt
// Multimedia. Call before anything of Qt Multimedia is used.
void prefer_media_backend();
