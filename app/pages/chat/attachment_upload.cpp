#include "app/pages/chat/attachment_upload.h"

#include "app/conversation/open_conversation.h"
#include "app/media/voice_format.h"
#include "app/utils/diag.h"
#include "app/widgets/common/dialogs.h"

#include <QFileInfo>
#include <QWidget>

namespace {

const QString CHOOSER_TITLE = QStringLiteral("انتخاب فایل پیوست");
const QString CHOOSER_FILTER =
    QStringLiteral("Supported files (*.png *.jpg *.jpeg *.webp *.gif *.pdf *.mp4 *.webm *.mov "
                   "*.mp3 *.ogg *.wav *.m4a *.txt);;All files (*)");
const QString TOO_LARGE_TITLE = QStringLiteral("پیوست");
const QString TOO_LARGE_TEXT = QStringLiteral("حداکثر حجم فایل ۵ مگابایت است.");

const QString TAG = QStringLiteral("Audio");

} // namespace

AttachmentUpload::AttachmentUpload(OpenConversation& conversation, QWidget* page,
                                   std::function<void(bool)> set_busy)
    : QObject(page)
    , conversation_(conversation)
    , page_(page)
    , set_busy_(std::move(set_busy)) {}

void AttachmentUpload::choose_file() {
    choose_file_to_open(page_, CHOOSER_TITLE, CHOOSER_FILTER,
                        [this](const QString& path) { upload_file(path); });
}

void AttachmentUpload::upload_file(const QString& path) {
    if (QFileInfo(path).size() > conversation_.config().max_upload_bytes) {
        show_message_box(page_, QMessageBox::Warning, TOO_LARGE_TITLE, TOO_LARGE_TEXT);
        return;
    }
    upload(path, std::nullopt);
}

void AttachmentUpload::upload_voice(const QString& path, const QString& duration) {
    const QFileInfo info(path);
    diag(TAG, "Uploading:", path, "exists:", flag_text(info.exists()),
         "size:", info.exists() ? info.size() : 0);
    upload(path, duration);
}

void AttachmentUpload::upload(const QString& path, const std::optional<QString>& duration) {
    if (conversation_.upload(path, duration, [this] { release(); })) {
        hold();
    }
}

void AttachmentUpload::hold() {
    if (holds_++ == 0) {
        set_busy_(true);
    }
}

void AttachmentUpload::release() {
    if (holds_ > 0 && --holds_ == 0) {
        set_busy_(false);
    }
}
