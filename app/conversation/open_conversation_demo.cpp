// Demo mode's stand-ins for the server, for the open conversation: the
// sample messages after a short pause, the sample team, sends and uploads
// answered with local records, changes applied at once, fixed assistant
// texts. Every demo branch of the conversation's views and requests ends
// here; this file goes once the API client answers demo mode itself.

#include "app/conversation/open_conversation.h"
#include "app/data/demo/demo_data.h"
#include "app/readers/json_values.h"
#include "app/state/app_state.h"
#include "app/utils/time_labels.h"

#include <QFileInfo>
#include <QUrl>

namespace {

constexpr int DEMO_DELAY_MS = 120;
constexpr qint64 DEMO_CONVERSATION_ID = 24;
constexpr qint64 DEMO_ASSIGNEE = 2;
const QString DEMO_SUMMARY = QStringLiteral("خلاصه گفتگو در حالت آزمایشی غیرفعال است.");
const QString DEMO_SUGGESTION = QStringLiteral("پاسخ پیشنهادی در حالت آزمایشی غیرفعال است.");

// "audio", "pdf", "image" or "file" by the lower-cased extension.
QString local_kind(const QString& path) {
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

// The local stand-in for an upload reply's message.
QJsonObject local_record(qint64 id, const QString& path) {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("sender"), QStringLiteral("operator")},
            {QStringLiteral("body"), QString()},
            {QStringLiteral("attachment"), path},
            {QStringLiteral("attachment_url"), QUrl::fromLocalFile(path).toString()},
            {QStringLiteral("attachment_name"), QFileInfo(path).fileName()},
            {QStringLiteral("time_label"), JUST_NOW},
            {QStringLiteral("attachment_kind"), local_kind(path)}};
}

} // namespace

// Every conversation shows the sample messages, with the sample visitor,
// open and assigned to member 2.
void OpenConversation::demo_first_load(quint64 opening) {
    messages_request_.forget();
    const qint64 id = id_ != 0 ? id_ : DEMO_CONVERSATION_ID;
    messages_request_.start_demo(
        DEMO_DELAY_MS,
        [id] {
            const QJsonObject state{{QStringLiteral("id"), id},
                                    {QStringLiteral("status"), QStringLiteral("open")},
                                    {QStringLiteral("assigned_user_id"), DEMO_ASSIGNEE}};
            return QJsonObject{{QStringLiteral("messages"), DEMO_MESSAGES()},
                               {QStringLiteral("has_more"), true},
                               {QStringLiteral("typing"), QString()},
                               {QStringLiteral("conversation"), state},
                               {QStringLiteral("visitor"), DEMO_VISITOR()}};
        },
        [this, changes = local_changes_](const QJsonObject& reply) {
            apply_messages(reply, true, changes);
        },
        messages_options(opening));
}

void OpenConversation::demo_supporting_data() {
    members_ = object_entries(DEMO_MEMBERS());
    members_loaded_once_ = true;
    canned_ = object_entries(DEMO_CANNED());
    Q_EMIT members_changed();
}

// The next id, marked now, by the signed-in operator (or the sample one);
// no length limit applies.
void OpenConversation::demo_send(const QString& text, const QString& message_type,
                                 std::function<void(const SendOutcome&)> on_sent,
                                 ServerRequest::Options options) {
    raise_last_id(last_id_ + 1);
    QString author = state_.user().name;
    if (author.isEmpty()) {
        author = text_or(DEMO_LOGIN_PAYLOAD()
                             .value(QLatin1String("user"))
                             .toObject()
                             .value(QLatin1String("name")));
    }
    const QJsonObject message{{QStringLiteral("id"), last_id_},
                              {QStringLiteral("sender"), message_type == QLatin1String("note")
                                                             ? QStringLiteral("note")
                                                             : QStringLiteral("operator")},
                              {QStringLiteral("body"), text},
                              {QStringLiteral("is_bot"), 0},
                              {QStringLiteral("operator_name"), author},
                              {QStringLiteral("time_label"), JUST_NOW},
                              {QStringLiteral("created_at"), QString()}};
    send_request_.start_demo(
        DEMO_DELAY_MS,
        [message] {
            SendOutcome outcome;
            outcome.reply = QJsonObject{{QStringLiteral("message"), message}};
            return outcome;
        },
        std::move(on_sent), std::move(options));
}

// The file itself as the message, of the kind its extension says.
void OpenConversation::demo_upload(ServerRequest& request, const QString& path,
                                   const std::optional<QString>& duration,
                                   ServerRequest::Options options) {
    raise_last_id(last_id_ + 1);
    request.start_demo(
        DEMO_DELAY_MS,
        [id = last_id_, path] {
            return QJsonObject{{QStringLiteral("message"), local_record(id, path)}};
        },
        [this, duration](const QJsonObject& reply) { uploaded(reply, duration); },
        std::move(options));
}

void OpenConversation::demo_change(const Reading& read) {
    update(read(QJsonObject()));
}

QList<QJsonObject> OpenConversation::demo_ticket_members() {
    return object_entries(DEMO_MEMBERS());
}

QJsonObject OpenConversation::demo_summary() {
    return {{QStringLiteral("summary"), DEMO_SUMMARY}};
}

QJsonObject OpenConversation::demo_suggestion() {
    return {{QStringLiteral("text"), DEMO_SUGGESTION}};
}
