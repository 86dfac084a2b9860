#include "app/pages/chat/attachment_upload.h"

#include "app/api/mobile_api_client.h"
#include "app/media/voice_format.h"
#include "app/readers/json_values.h"
#include "app/utils/diag.h"
#include "app/widgets/common/dialogs.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QWidget>

namespace {

const QString CHOOSER_TITLE = QStringLiteral("انتخاب فایل پیوست");
const QString CHOOSER_FILTER =
    QStringLiteral("Supported files (*.png *.jpg *.jpeg *.webp *.gif *.pdf *.mp4 *.webm *.mov "
                   "*.mp3 *.ogg *.wav *.m4a *.txt);;All files (*)");
const QString TOO_LARGE_TITLE = QStringLiteral("پیوست");
const QString TOO_LARGE_TEXT = QStringLiteral("حداکثر حجم فایل ۵ مگابایت است.");
constexpr int DEMO_DELAY_MS = 120;

const QString TAG = QStringLiteral("Audio");

// What identifies a visitor or repeats their words, in a conversation or
// visitor record: the diagnostic line of an upload needs none of it.
const QStringList PERSONAL_FIELDS{QStringLiteral("visitor_name"),  QStringLiteral("visitor_phone"),
                                  QStringLiteral("visitor_email"), QStringLiteral("visitor_avatar"),
                                  QStringLiteral("last_body"),     QStringLiteral("name"),
                                  QStringLiteral("phone"),         QStringLiteral("email"),
                                  QStringLiteral("avatar")};

QJsonValue without_personal_fields(const QJsonValue& value) {
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& item : value.toArray()) {
            out.append(without_personal_fields(item));
        }
        return out;
    }
    if (!value.isObject()) {
        return value;
    }
    QJsonObject out;
    const QJsonObject record = value.toObject();
    for (auto it = record.constBegin(); it != record.constEnd(); ++it) {
        if (!PERSONAL_FIELDS.contains(it.key())) {
            out.insert(it.key(), without_personal_fields(it.value()));
        }
    }
    return out;
}

} // namespace

AttachmentUpload::AttachmentUpload(MobileApiClient& api, QWidget* page, FailureRoute route,
                                   Page hooks)
    : QObject(page)
    , api_(api)
    , page_(page)
    , hooks_(std::move(hooks))
    , file_request_(page, route)
    , voice_request_(page, route) {}

void AttachmentUpload::choose_file() {
    choose_file_to_open(page_, CHOOSER_TITLE, CHOOSER_FILTER,
                        [this](const QString& path) { upload_file(path); });
}

void AttachmentUpload::upload_file(const QString& path) {
    if (QFileInfo(path).size() > api_.config().max_upload_bytes) {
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
    ServerRequest& request = duration ? voice_request_ : file_request_;
    if (request.busy()) {
        return;
    }
    const qint64 id = hooks_.conversation_id();
    const quint64 opening = hooks_.opening();
    ServerRequest::Options options{
        .still_current = [this, opening] { return hooks_.opening() == opening; },
        .finished = [this] { release(); }};
    auto on_reply = [this, duration](const QJsonObject& reply) { uploaded(reply, duration); };
    hold();
    if (api_.config().demo_mode) {
        const qint64 local_id = hooks_.next_local_id();
        request.start_demo(
            DEMO_DELAY_MS,
            [local_id, path] {
                return QJsonObject{{QStringLiteral("message"), local_record(local_id, path)}};
            },
            on_reply, std::move(options));
        return;
    }
    MobileApiClient* api = &api_;
    request.start([api, id, path] { return api->upload(id, path); }, on_reply, std::move(options));
}

void AttachmentUpload::uploaded(const QJsonObject& reply, const std::optional<QString>& duration) {
    diag(TAG, "Upload response:",
         QString::fromUtf8(QJsonDocument(without_personal_fields(reply).toObject())
                               .toJson(QJsonDocument::Compact)));
    const QJsonValue value = reply.value(QStringLiteral("message"));
    if (!value.isObject()) {
        return;
    }
    QJsonObject message = value.toObject();
    if (duration && text_or(message.value(QStringLiteral("duration"))).isEmpty()) {
        message.insert(QStringLiteral("duration"), *duration);
    }
    hooks_.show_message(message);
}

void AttachmentUpload::hold() {
    if (holds_++ == 0) {
        hooks_.set_busy(true);
    }
}

void AttachmentUpload::release() {
    if (holds_ > 0 && --holds_ == 0) {
        hooks_.set_busy(false);
    }
}

QString AttachmentUpload::local_kind(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    static const QStringList audio{"aac", "m4a", "mp3", "ogg", "wav", "opus"};
    static const QStringList image{"gif", "jpg", "jpeg", "png", "webp"};
    if (audio.contains(ext)) {
        return QStringLiteral("audio");
    }
    if (ext == QLatin1String("pdf")) {
        return QStringLiteral("pdf");
    }
    if (image.contains(ext)) {
        return QStringLiteral("image");
    }
    return QStringLiteral("file");
}

QJsonObject AttachmentUpload::local_record(qint64 id, const QString& path) {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("sender"), QStringLiteral("operator")},
            {QStringLiteral("body"), QString()},
            {QStringLiteral("attachment"), path},
            {QStringLiteral("attachment_url"), QUrl::fromLocalFile(path).toString()},
            {QStringLiteral("attachment_name"), QFileInfo(path).fileName()},
            {QStringLiteral("time_label"), QStringLiteral("Now")},
            {QStringLiteral("attachment_kind"), local_kind(path)}};
}
