#pragma once

// The microphone button's voice message: record, stop, convert, upload;
// or record and discard.
// The composer is held from the stop until the upload has ended; the
// conversion runs beside the event loop, so the window stays usable.

#include "app/config.h"
#include "app/media/voice_converter.h"
#include "app/media/voice_recorder.h"

#include <QObject>
#include <QString>
#include <functional>

class AttachmentUpload;
class QWidget;

class VoiceMessageFlow : public QObject {
    Q_OBJECT
public:
    // The composer's recording display.
    struct Composer {
        std::function<void()> start_recording;
        std::function<void()> stop_recording;
    };

    VoiceMessageFlow(QWidget* page, AttachmentUpload& upload, Composer composer,
                     QString root = project_root());

    // The composer's audio request: stop a running recording, else start one.
    void toggle();
    bool is_recording() const { return recorder_.is_recording(); }
    // Stops a running recording and deletes it unsent.
    void discard();

    // A stopped recording's raw file: converted beside itself, then uploaded
    // labelled `duration` unless the server says otherwise. Neither file
    // stays once its part is done (see AttachmentUpload::upload_voice).
    void send(const QString& raw_path, const QString& duration);

private:
    void start();
    void stop();

    QWidget* page_;
    AttachmentUpload& upload_;
    Composer composer_;
    VoiceRecorder recorder_;
    VoiceConverter converter_;
    QString converting_duration_;
    QString converting_raw_;
};
