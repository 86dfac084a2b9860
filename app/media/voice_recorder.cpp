/*
 * Opens the default input and a new file, lets the audio source write samples into that file, and
 * on stop measures what is on disk. The source holds only a raw pointer to the file, so it has to
 * be stopped before the file is closed or destroyed. The length is worked out from the file size
 * alone, so the format set in start() must agree with the constants in voice_format.h.
 */
#include "app/media/voice_recorder.h"

#include "app/media/voice_format.h"
#include "app/utils/diag.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>

namespace {
const QString TAG = QStringLiteral("Audio");
}

VoiceRecorder::VoiceRecorder(QObject* parent)
    : QObject(parent) {}

VoiceRecorder::~VoiceRecorder() {
    // Members are destroyed in reverse order, the file before the source, so the source must stop
    // writing first.
    if (audio_source_) {
        audio_source_->stop();
    }
}

VoiceRecorder::StartResult VoiceRecorder::start() {
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    diag(TAG, "Device:", device.description());
    if (device.isNull()) {
        return StartResult::NoMicrophone;
    }
    const QString path = voice_recording_path();
    // The folder too is the operator's alone where the system has modes.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        return StartResult::FileNotCreated;
    }
    // The execute bit lets the owner reach files inside the folder; read and write alone would
    // not.
    QFile::setPermissions(folder, VOICE_FILE_PERMISSIONS | QFileDevice::ExeOwner);
    auto file = std::make_unique<QFile>(path);
    // Created readable by the operator alone; a file of the same name that
    // was already there is narrowed before anything is written into it.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate, VOICE_FILE_PERMISSIONS) ||
        !file->setPermissions(VOICE_FILE_PERMISSIONS)) {
        // The new file is still a local here, so a failed start leaves the members as they were.
        return StartResult::FileNotCreated;
    }
    QAudioFormat format;
    format.setSampleRate(VOICE_SAMPLE_RATE);
    format.setChannelCount(VOICE_CHANNELS);
    format.setSampleFormat(QAudioFormat::Int16);
    audio_source_ = std::make_unique<QAudioSource>(device, format);
    audio_file_ = std::move(file);
    audio_path_ = path;
    audio_source_->start(audio_file_.get());
    diag(TAG, "Recording started");
    is_recording_audio_ = true;
    return StartResult::Started;
}

VoiceRecorder::Recording VoiceRecorder::stop() {
    diag(TAG, "Stopping recording");
    Recording recording{audio_path_, false, 0, QStringLiteral("0:00")};
    if (audio_source_) {
        audio_source_->stop();
    }
    if (audio_file_ && audio_file_->isOpen()) {
        audio_file_->flush();
        audio_file_->close();
        const QFileInfo info(audio_path_);
        recording.exists = info.exists();
        recording.size = recording.exists ? info.size() : 0;
        if (recording.exists) {
            // An empty file still reads "0:01", the shortest text voice_duration_text() gives.
            recording.duration = voice_duration_text(recording.size);
        }
        diag(TAG, "File created:", audio_path_, "exists:", flag_text(recording.exists),
             "size:", recording.size);
    }
    audio_file_.reset();
    audio_source_.reset();
    is_recording_audio_ = false;
    // The path outlives a stop, so a second stop() can report an existing file with size 0 and
    // "0:00".
    recording.exists = !audio_path_.isEmpty() && QFileInfo::exists(audio_path_);
    return recording;
}
