/*
 * Turns a raw voice recording into AAC by running FFmpeg as a child process, one conversion at a
 * time. convert() sets running_ and starts the process, whose signals lead to process_finished()
 * or process_error(). Either path clears running_ and releases the process before emitting
 * converted or failed, so a slot on those signals can call convert() again.
 */
#include "app/media/voice_converter.h"

#include "app/media/voice_format.h"
#include "app/utils/diag.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

constexpr qsizetype OUTPUT_TAIL_BYTES = 4096;

// Trimming first keeps a final newline from yielding an empty last line. Blank output gives an
// empty string, and process_finished() then leaves the detail out.
QString last_line(const QByteArray& output) {
    const QList<QByteArray> lines = output.trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromLocal8Bit(lines.last()).trimmed();
}

} // namespace

ToolLocation locate_ffmpeg(const QString& root) {
    return locate_tool(root, QStringLiteral("ffmpeg"));
}

void report_ffmpeg(const QString& root) {
    const ToolLocation ffmpeg = locate_ffmpeg(root);
    diag(QStringLiteral("Audio"), ffmpeg.found ? "FFmpeg:" : "FFmpeg not found:", ffmpeg.path);
}

VoiceConverter::VoiceConverter(QString root, QObject* parent)
    : QObject(parent)
    , root_(std::move(root)) {}

// Raw PCM has no header, so the options before -i must describe the recording exactly: 16-bit
// little-endian, 44100 Hz, mono, or 88200 bytes a second. -y overwrites an earlier output without
// asking, and +faststart puts the index at the front so that playback can begin before the whole
// file is read.
QStringList VoiceConverter::arguments(const QString& raw_path, const QString& output_path) {
    return {QStringLiteral("-y"),
            QStringLiteral("-f"),
            QStringLiteral("s16le"),
            QStringLiteral("-ar"),
            QStringLiteral("44100"),
            QStringLiteral("-ac"),
            QStringLiteral("1"),
            QStringLiteral("-sample_fmt"),
            QStringLiteral("s16"),
            QStringLiteral("-i"),
            raw_path,
            QStringLiteral("-c:a"),
            QStringLiteral("aac"),
            QStringLiteral("-b:a"),
            QStringLiteral("128k"),
            QStringLiteral("-movflags"),
            QStringLiteral("+faststart"),
            output_path};
}

// False means a conversion is still under way and this request was dropped. True means only that
// the request was taken; the outcome comes by signal, even when FFmpeg is not found.
bool VoiceConverter::convert(const QString& raw_path) {
    if (running_) {
        return false;
    }
    running_ = true;
    output_path_ = converted_voice_path(raw_path);
    output_tail_.clear();
    const ToolLocation ffmpeg = locate_ffmpeg(root_);
    if (!ffmpeg.found) {
        // Later, like every other outcome.
        QTimer::singleShot(0, this, [this, path = ffmpeg.path] {
            fail(QStringLiteral("FFmpeg not found: ") + path);
        });
        return true;
    }
    // FFmpeg keeps the mode of a file it overwrites and creates a new one
    // under its umask: either way the operator alone can read the result.
    if (QFileInfo::exists(output_path_)) {
        QFile::setPermissions(output_path_, VOICE_FILE_PERMISSIONS);
    }
    process_ = new QProcess(this);
    keep_new_files_private(*process_);
    // FFmpeg writes its messages to standard error; merging the channels brings them to the
    // handler below, which reads standard output.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    connect(process_, &QProcess::readyReadStandardOutput, this, [this] {
        output_tail_ += process_->readAllStandardOutput();
        // Keeps only the end, where the reason for a failure is expected: 4000 bytes held plus
        // 1000 new ones are cut to the last 4096.
        if (output_tail_.size() > OUTPUT_TAIL_BYTES) {
            output_tail_ = output_tail_.right(OUTPUT_TAIL_BYTES);
        }
    });
    connect(process_, &QProcess::finished, this, &VoiceConverter::process_finished);
    connect(process_, &QProcess::errorOccurred, this, &VoiceConverter::process_error);
    process_->start(ffmpeg.path, arguments(raw_path, output_path_), QIODevice::ReadOnly);
    return true;
}

void VoiceConverter::process_finished(int exit_code, QProcess::ExitStatus status) {
    if (!running_) {
        return;
    }
    // Picks up output not yet read, so the last line is there for the failure text.
    output_tail_ += process_->readAllStandardOutput();
    if (status != QProcess::NormalExit) {
        fail(QStringLiteral("FFmpeg stopped unexpectedly"));
        return;
    }
    if (exit_code != 0) {
        QString text = QStringLiteral("FFmpeg exited with status %1").arg(exit_code);
        const QString detail = last_line(output_tail_);
        if (!detail.isEmpty()) {
            text += QStringLiteral(": ") + detail;
        }
        fail(text);
        return;
    }
    const QFileInfo output(output_path_);
    // A zero exit status alone is not taken as success; the output must also exist as a file.
    if (!output.isFile()) {
        fail(QStringLiteral("FFmpeg wrote no file: ") + output_path_);
        return;
    }
    diag(QStringLiteral("Audio"), "Converted:", output_path_, "size:", output.size());
    running_ = false;
    process_->deleteLater();
    process_ = nullptr;
    Q_EMIT converted(output_path_);
}

void VoiceConverter::process_error(QProcess::ProcessError error) {
    // A program that ran reports its end through `finished`.
    if (error == QProcess::FailedToStart && running_) {
        fail(QStringLiteral("FFmpeg could not be started: ") + process_->program());
    }
}

void VoiceConverter::fail(const QString& text) {
    diag(QStringLiteral("Audio"), "Conversion failed:", text);
    running_ = false;
    if (process_ != nullptr) {
        // deleteLater() because this can run inside one of the process's own signals, where
        // deleting it at once would be unsafe. The pointer is null when FFmpeg was not found, as
        // no process was made.
        process_->deleteLater();
        process_ = nullptr;
    }
    Q_EMIT failed(text);
}
