/*
 * Takes a voice message from the microphone to the upload: toggle starts or stops the recorder, a
 * finished recording goes to the converter, and the converted file is uploaded. Conversion ends
 * later in a signal, so the raw path and duration wait in members meanwhile, one recording at a
 * time. The upload is held from send until the conversion succeeds, fails or is refused, and each
 * of those ends releases it once.
 */
#include "app/pages/chat/voice_message_flow.h"

#include "app/media/voice_format.h"
#include "app/pages/chat/attachment_upload.h"
#include "app/utils/diag.h"
#include "app/widgets/common/dialogs.h"

#include <QFile>
#include <QWidget>
#include <utility>

namespace {

const QString TAG = QStringLiteral("Audio");
const QString MICROPHONE_TITLE = QStringLiteral("میکروفون");
const QString NO_MICROPHONE = QStringLiteral("هیچ میکروفونی پیدا نشد.");
const QString NO_RECORDING_FILE = QStringLiteral("فایل ضبط ایجاد نشد.");

} // namespace

VoiceMessageFlow::VoiceMessageFlow(QWidget* page, AttachmentUpload& upload, Composer composer,
                                   QString root)
    : QObject(page)
    , page_(page)
    , upload_(upload)
    , composer_(std::move(composer))
    , converter_(std::move(root)) {
    // The raw recording goes once it has been converted, or could not be.
    connect(&converter_, &VoiceConverter::converted, this, [this](const QString& path) {
        // The exchange empties the member as the file goes, so no later result can remove the same
        // path again.
        QFile::remove(std::exchange(converting_raw_, QString()));
        upload_.upload_voice(path, converting_duration_);
        // Released only after the upload has been asked for.
        upload_.release();
    });
    connect(&converter_, &VoiceConverter::failed, this, [this] {
        QFile::remove(std::exchange(converting_raw_, QString()));
        upload_.release();
    });
}

void VoiceMessageFlow::toggle() {
    diag(TAG, "Toggle clicked. State:", flag_text(recorder_.is_recording()));
    if (recorder_.is_recording()) {
        stop();
    } else {
        start();
    }
}

void VoiceMessageFlow::start() {
    // A capture can exist while is_recording() is false; it is finished and sent before a new one
    // can start.
    if (recorder_.has_capture()) {
        stop();
        return;
    }
    switch (recorder_.start()) {
    case VoiceRecorder::StartResult::NoMicrophone:
        show_message_box(page_, QMessageBox::Warning, MICROPHONE_TITLE, NO_MICROPHONE);
        return;
    case VoiceRecorder::StartResult::FileNotCreated:
        show_message_box(page_, QMessageBox::Warning, MICROPHONE_TITLE, NO_RECORDING_FILE);
        return;
    case VoiceRecorder::StartResult::Started:
        // The composer changes only once recording has really begun; the two failures above leave
        // it as it was.
        composer_.start_recording();
        return;
    }
}

void VoiceMessageFlow::stop() {
    const VoiceRecorder::Recording recording = recorder_.stop();
    // The composer leaves its recording state even when no file came of it.
    composer_.stop_recording();
    if (recording.exists) {
        send(recording.path, recording.duration);
    }
}

// Ends like stop, but the raw file is deleted instead of converted.
void VoiceMessageFlow::discard() {
    if (!recorder_.has_capture()) {
        return;
    }
    const VoiceRecorder::Recording recording = recorder_.stop();
    composer_.stop_recording();
    if (recording.exists) {
        QFile::remove(recording.path);
    }
    diag(TAG, "Recording discarded");
}

void VoiceMessageFlow::send(const QString& raw_path, const QString& duration) {
    // Held before converting, so that each way out has a hold to release.
    upload_.hold();
    if (!converter_.convert(raw_path)) {
        diag(TAG, "Conversion failed:", "another recording is still being converted");
        // The handlers know only the recording already in conversion, so a refused one is removed
        // here.
        QFile::remove(raw_path);
        upload_.release();
        return;
    }
    // Set only once the converter has accepted: a refused call must not overwrite the path and
    // duration of the one still running. The handlers read both, so a result has to arrive after
    // this point.
    converting_duration_ = duration;
    converting_raw_ = raw_path;
}
