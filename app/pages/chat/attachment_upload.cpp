/*
 * Sends chosen, pasted and recorded files to the open conversation. Chosen and pasted files pass a
 * size check and wait in a list that next_file() works through one at a time, while a voice
 * recording goes straight to upload(). Temporary files are deleted when they are rejected,
 * dropped, refused or finished. All uploads share one hold count, which drives the page's busy
 * state.
 */
#include "app/pages/chat/attachment_upload.h"

#include "app/conversation/open_conversation.h"
#include "app/media/voice_format.h"
#include "app/utils/diag.h"
#include "app/widgets/common/dialogs.h"
#include "app/widgets/messages/attachment_widget.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <utility>

namespace {

const QString CHOOSER_TITLE = QStringLiteral("انتخاب فایل پیوست");
const QString CHOOSER_FILTER =
    QStringLiteral("Supported files (*.png *.jpg *.jpeg *.webp *.gif *.pdf *.mp4 *.webm *.mov "
                   "*.mp3 *.ogg *.wav *.m4a *.txt);;All files (*)");
const QString TOO_LARGE_TITLE = QStringLiteral("پیوست");
const QString TOO_LARGE_TEXT = QStringLiteral("حداکثر حجم فایل ۵ مگابایت است.");
const QString IMAGE_FAILED = QStringLiteral("تصویر برای ارسال ذخیره نشد.");

const QString TAG = QStringLiteral("Audio");

} // namespace

AttachmentUpload::AttachmentUpload(OpenConversation& conversation, QWidget* page,
                                   std::function<void(bool)> set_busy)
    : QObject(page)
    , conversation_(conversation)
    , page_(page)
    , set_busy_(std::move(set_busy)) {
    // What waits was meant for the conversation it was given in.
    connect(&conversation, &OpenConversation::opened, this, &AttachmentUpload::drop_waiting);
}

AttachmentUpload::~AttachmentUpload() {
    drop_waiting();
}

void AttachmentUpload::choose_file() {
    choose_file_to_open(page_, CHOOSER_TITLE, CHOOSER_FILTER,
                        [this](const QString& path) { upload_file(path); });
}

void AttachmentUpload::upload_file(const QString& path) {
    queue({{path, false}});
}

void AttachmentUpload::take(const PastedAttachments& pasted) {
    // Checked before the image is written, so that no temporary file is created without a
    // conversation to send it to.
    if (conversation_.id() == 0) {
        return;
    }
    QList<Waiting> files;
    for (const QString& path : pasted.files) {
        files.append({path, false});
    }
    if (!pasted.image.isNull()) {
        const QString path = write_pasted_image(pasted.image);
        if (path.isEmpty()) {
            show_message_box(page_, QMessageBox::Warning, TOO_LARGE_TITLE, IMAGE_FAILED);
            // When the image can't be saved the whole paste ends here, and its other files aren't
            // queued either.
            return;
        }
        files.append({path, true});
    }
    queue(files);
}

void AttachmentUpload::queue(const QList<Waiting>& files) {
    bool too_large = false;
    for (const Waiting& file : files) {
        // A file of exactly the limit is accepted. QFileInfo gives size 0 for a missing file, so
        // that passes here and is left to the upload.
        if (QFileInfo(file.path).size() > conversation_.config().max_upload_bytes) {
            too_large = true;
            if (file.temporary) {
                QFile::remove(file.path);
            }
        } else {
            waiting_.append(file);
        }
    }
    // One message covers the batch, however many files were too large; the others are still sent.
    if (too_large) {
        show_message_box(page_, QMessageBox::Warning, TOO_LARGE_TITLE, TOO_LARGE_TEXT);
    }
    next_file();
}

void AttachmentUpload::next_file() {
    // Goes on until an upload starts or the list is empty. With A, B and C waiting, a refused A is
    // skipped, B starts and ends the loop, and B's completion calls in again for C.
    while (!file_running_ && !waiting_.isEmpty()) {
        const Waiting file = waiting_.takeFirst();
        file_running_ = upload(file.path, std::nullopt, [this, file] {
            if (file.temporary) {
                QFile::remove(file.path);
            }
            file_running_ = false;
            next_file();
        });
        if (!file_running_ && file.temporary) {
            QFile::remove(file.path);
        }
    }
}

void AttachmentUpload::drop_waiting() {
    // Only waiting files are dropped; the running one has already left the list, and its
    // completion removes it if it is temporary.
    for (const Waiting& file : std::exchange(waiting_, {})) {
        if (file.temporary) {
            QFile::remove(file.path);
        }
    }
}

void AttachmentUpload::upload_voice(const QString& path, const QString& duration) {
    const QFileInfo info(path);
    diag(TAG, "Uploading:", path, "exists:", flag_text(info.exists()),
         "size:", info.exists() ? info.size() : 0);
    if (conversation_.config().demo_mode) {
        // In demo mode the recording stays on disk: no cleanup is passed and the result isn't
        // checked.
        upload(path, duration, {});
        return;
    }
    const auto remove = [path] { QFile::remove(path); };
    // The recording is removed on completion, or at once if the upload didn't start.
    if (!upload(path, duration, remove)) {
        remove();
    }
}

bool AttachmentUpload::upload(const QString& path, const std::optional<QString>& duration,
                              std::function<void()> finished) {
    // The timeline may then show and play the sent file from the disk.
    AttachmentWidget::local_file_address(path);
    const bool started = conversation_.upload(path, duration, [this, finished] {
        // Released before the completion runs, since that may start the next file, which takes a
        // hold of its own.
        release();
        if (finished) {
            finished();
        }
    });
    if (started) {
        hold();
    }
    return started;
}

void AttachmentUpload::hold() {
    // Only the first hold and the last release reach the page: with a file and a voice upload
    // overlapping, the count goes 0, 1, 2, 1, 0 and the page is told twice.
    if (holds_++ == 0) {
        set_busy_(true);
    }
}

void AttachmentUpload::release() {
    if (holds_ > 0 && --holds_ == 0) {
        set_busy_(false);
    }
}
