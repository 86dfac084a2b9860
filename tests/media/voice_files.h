#pragma once

// Raw recordings made by tests, and what FFmpeg's own probe says of a
// converted file.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cmath>
#include <sys/stat.h>

namespace voice_files {

// `bytes` of a 440 Hz tone as s16le mono 44.1 kHz (a trailing odd byte is 0).
inline QByteArray tone(qint64 bytes) {
    QByteArray data(bytes, '\0');
    for (qint64 i = 0; i + 1 < bytes; i += 2) {
        const auto sample =
            static_cast<qint16>(8000 * std::sin(2 * M_PI * 440 * (i / 2) / 44100.0));
        data[i] = static_cast<char>(sample & 0xff);
        data[i + 1] = static_cast<char>((sample >> 8) & 0xff);
    }
    return data;
}

// The process's umask while the object lives: the common 022, under which a
// file made without care is readable by everyone.
struct UsualUmask {
    mode_t old = ::umask(022);
    UsualUmask() = default;
    UsualUmask(const UsualUmask&) = delete;
    UsualUmask& operator=(const UsualUmask&) = delete;
    ~UsualUmask() { ::umask(old); }
};

// The owner, group and others bits of a file's mode.
inline QFileDevice::Permissions mode_of(const QString& path) {
    constexpr QFileDevice::Permissions for_this_user =
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    return QFileInfo(path).permissions() & ~for_this_user;
}

inline bool write_file(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

struct Probe {
    QString format_name;
    QStringList codecs;
    double duration = 0;
    // Top-level boxes of the file, in order ("ftyp", "moov", "mdat", …).
    QStringList boxes;
};

inline QStringList top_level_boxes(const QByteArray& data) {
    QStringList boxes;
    qint64 at = 0;
    while (at + 8 <= data.size()) {
        quint64 size = (quint64(quint8(data[at])) << 24) | (quint64(quint8(data[at + 1])) << 16) |
                       (quint64(quint8(data[at + 2])) << 8) | quint64(quint8(data[at + 3]));
        boxes << QString::fromLatin1(data.mid(at + 4, 4));
        if (size == 1 && at + 16 <= data.size()) {
            size = 0;
            for (int i = 0; i < 8; ++i) {
                size = (size << 8) | quint8(data[at + 8 + i]);
            }
        }
        if (size < 8) {
            break;
        }
        at += qint64(size);
    }
    return boxes;
}

inline Probe probe(const QString& path) {
    Probe result;
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-show_entries", "format=format_name,duration:stream=codec_name",
                   "-of", "json", path});
    if (!ffprobe.waitForFinished(30000)) {
        return result;
    }
    const QJsonObject info = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    result.format_name = info.value("format").toObject().value("format_name").toString();
    result.duration = info.value("format").toObject().value("duration").toString().toDouble();
    for (const QJsonValue& s : info.value("streams").toArray()) {
        result.codecs << s.toObject().value("codec_name").toString();
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        result.boxes = top_level_boxes(file.readAll());
    }
    return result;
}

inline Probe probe_bytes(const QByteArray& data, const QString& scratch_path) {
    write_file(scratch_path, data);
    return probe(scratch_path);
}

} // namespace voice_files
