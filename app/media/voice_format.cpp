/*
 * Derives the texts around a raw recording from plain values: a length label from a byte count,
 * file paths from a start time or another path, without creating a file or folder.
 */
#include "app/media/voice_format.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

QString voice_duration_text(qint64 bytes) {
    const qint64 halves = std::max<qint64>(bytes, 0) * 2;
    // Doubling keeps the rounding in integers: 132300 bytes are 1.5 s, (264600 + 88200) / 176400 =
    // 2, shown as "0:02".
    const qint64 seconds =
        std::max<qint64>(1, (halves + VOICE_BYTES_PER_SECOND) / (2 * VOICE_BYTES_PER_SECOND));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString voice_folder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return QDir(cache.isEmpty() ? QDir::tempPath() : cache).filePath(QStringLiteral("voice"));
}

QString voice_recording_path(const QDateTime& start) {
    return QDir(voice_folder())
        .filePath(QStringLiteral("varzano_voice_") +
                  start.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".pcm"));
}

QString converted_voice_path(const QString& raw_path) {
    const QFileInfo info(raw_path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".m4a"));
}
