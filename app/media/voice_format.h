#pragma once

// The raw voice recording: signed 16-bit little-endian samples, 44100 Hz,
// one channel, no header; and the texts derived from it.

#include <QDateTime>
#include <QFileDevice>
#include <QString>

inline constexpr int VOICE_SAMPLE_RATE = 44100;
inline constexpr int VOICE_CHANNELS = 1;
inline constexpr qint64 VOICE_BYTES_PER_SECOND = VOICE_SAMPLE_RATE * VOICE_CHANNELS * 2;

// Recordings and their conversions are readable by the operator alone.
inline constexpr QFileDevice::Permissions VOICE_FILE_PERMISSIONS =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Whole seconds of `bytes` of samples, half a second rounding up, at least 1,
// as minutes, a colon and two-digit seconds ("0:07", "1:15").
QString voice_duration_text(qint64 bytes);

// Where recordings and their conversions wait for their upload: "voice" in
// the application's cache folder (the temporary folder without one), never
// the home folder, where they would fill the operator's file choosers. The
// folder may not exist yet.
QString voice_folder();

// "<voice folder>/varzano_voice_YYYYmmdd_HHMMSS.pcm" for a recording started at `start`.
QString voice_recording_path(const QDateTime& start = QDateTime::currentDateTime());

// The converted file beside the raw one: the same path ending in ".m4a".
QString converted_voice_path(const QString& raw_path);

// True/False as the diagnostics write flags.
inline QString flag_text(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
