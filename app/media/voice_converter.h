#pragma once

// Turns a raw voice recording into AAC in an MP4 container with the FFmpeg
// command-line tool. FFmpeg runs as a child process with an argument list
// (no shell), and the event loop keeps turning meanwhile: the outcome
// arrives as a signal.

#include "app/config.h"
#include "app/platform/child_process.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// FFmpeg as the platform finds it: the one shipped in tools/ under `root`
// (tools/ffmpeg.exe on Windows), elsewhere else `ffmpeg` on the PATH.
ToolLocation locate_ffmpeg(const QString& root = project_root());

// Prints at start where voice messages will be converted ("[Audio] FFmpeg:
// path"), or that they cannot be ("[Audio] FFmpeg not found: path"): without
// it a missing tool shows only when the first recording ends.
void report_ffmpeg(const QString& root = project_root());

class VoiceConverter : public QObject {
    Q_OBJECT
public:
    explicit VoiceConverter(QString root = project_root(), QObject* parent = nullptr);

    // The arguments after the program: raw s16le 44.1 kHz mono in, AAC at
    // 128 kbit/s out with the index at the front.
    static QStringList arguments(const QString& raw_path, const QString& output_path);

    // Starts converting `raw_path` to the .m4a beside it, readable by the
    // operator alone; false (and nothing started) while a conversion runs.
    // Exactly one of `converted` or `failed` follows, never before this
    // returns.
    bool convert(const QString& raw_path);
    bool running() const { return running_; }

Q_SIGNALS:
    // The output file exists; its size has been printed.
    void converted(const QString& output_path);
    // Why nothing came out (also printed); both files stay on disk.
    void failed(const QString& text);

private:
    void process_finished(int exit_code, QProcess::ExitStatus status);
    void process_error(QProcess::ProcessError error);
    void fail(const QString& text);

    QString root_;
    QProcess* process_ = nullptr;
    QString output_path_;
    // The tail of FFmpeg's console output, for the failure line.
    QByteArray output_tail_;
    bool running_ = false;
};
