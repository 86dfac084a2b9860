#pragma once

// Captures the default audio input into a raw file in the voice folder
// (see voice_format.h), readable by the operator alone. Qt Multimedia
// writes the samples into the file itself; the recorder only starts and
// stops it.

#include <QObject>
#include <QString>
#include <memory>

class QAudioSource;
class QFile;

class VoiceRecorder : public QObject {
    Q_OBJECT
public:
    enum class StartResult { Started, NoMicrophone, FileNotCreated };

    // What a stopped recording left behind.
    struct Recording {
        QString path;
        bool exists = false;
        qint64 size = 0;
        // "0:00" unless the file was open and is there.
        QString duration;
    };

    explicit VoiceRecorder(QObject* parent = nullptr);
    ~VoiceRecorder() override;

    bool is_recording() const { return is_recording_audio_; }
    // A capture is still set up (normally exactly while recording).
    bool has_capture() const { return audio_source_ != nullptr; }

    // From the default input into a new file; prints the device line.
    StartResult start();
    Recording stop();

private:
    bool is_recording_audio_ = false;
    std::unique_ptr<QAudioSource> audio_source_;
    std::unique_ptr<QFile> audio_file_;
    QString audio_path_;
};
