#pragma once

// Small files made in code for the seeded attachments and avatars, so the
// server needs nothing on disk.

#include <QByteArray>
#include <QString>

namespace mock {

// A true-colour PNG: a diagonal blend from one colour to another.
QByteArray make_png(int width, int height, quint32 from_rgb, quint32 to_rgb);
// 16-bit mono PCM WAV of a soft tone.
QByteArray make_wav(double seconds, int sample_rate = 8000, double frequency = 440.0);
// A one-page PDF showing one line of ASCII text.
QByteArray make_pdf(const QString& line);
// "0:07" for a WAV's length; empty when the bytes are not a WAV we can read.
QString wav_duration(const QByteArray& wav);

} // namespace mock
