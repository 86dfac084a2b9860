/*
 * Turns a conversation record from the server into the texts, colours and flags of one painted
 * row. The helpers choose between a label the server sends ready-made and one built here;
 * read_conversation_row gathers their results, and the presenter pairs it with the accessible text
 * for the list model. Server texts meant for display are reduced to plain text and lose their line
 * breaks on the way, because the row paints them in single-line boxes.
 */
#include "app/pages/conversations/conversation_row_content.h"

#include "app/pages/conversations/conversation_texts.h"
#include "app/readers/json_values.h"
#include "app/styles/palette.h"
#include "app/utils/plain_text.h"
#include "app/utils/site_url.h"
#include "app/utils/time_labels.h"
#include "app/widgets/messages/attachment_kind.h"

#include <QStringList>

namespace texts = conversation_texts;

namespace {

// A row's texts are one line each: a line break in a server text is a blank.
QString one_line(QString text) {
    // Works on a copy and swaps one character for one, so a carriage return with a line feed
    // becomes two blanks.
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029) {
            c = u' ';
        }
    }
    return text;
}

QString shown(const QString& text) {
    return one_line(safe_plain_text(text));
}

// A server text as it is shown, or `fallback` when it is missing, null or empty.
QString shown_or(const QJsonValue& value, const QString& fallback) {
    const QString text = text_or(value);
    return shown(text.isEmpty() ? fallback : text);
}

} // namespace

ConversationPriority conversation_priority(const QString& key) {
    // Case does not matter, so "High" matches too. Any other key, "none" included, gives no text
    // and no dot; layout then leaves out the dot and the accessible text skips the priority.
    const QString lower = key.toLower();
    if (lower == QLatin1String("high")) {
        return {texts::PRIORITY_HIGH, QString::fromLatin1(DANGER), true};
    }
    if (lower == QLatin1String("medium")) {
        return {texts::PRIORITY_MEDIUM, QString::fromLatin1(WARNING), true};
    }
    if (lower == QLatin1String("low")) {
        return {texts::PRIORITY_LOW, QString::fromLatin1(SUCCESS), true};
    }
    return {QString(), QString::fromLatin1(FAINT), false};
}

QString bot_badge_text(const QJsonObject& record) {
    // A label from the server wins over the texts for bot_active, but the badge's colour still
    // follows bot_active alone: a labelled record with bot_active 2 shows its label in amber.
    const QString label = text_or(record.value(QStringLiteral("bot_label")));
    if (!label.isEmpty()) {
        return label;
    }
    switch (safe_int(record.value(QStringLiteral("bot_active")))) {
    case 1:
        return texts::BOT_ACTIVE;
    case 2:
        return texts::BOT_HANDED_OVER;
    default:
        return texts::BOT_NONE;
    }
}

QString conversation_row_time(const QJsonObject& record, const QString& server_now) {
    const QString given = text_or(record.value(QStringLiteral("time_label")));
    if (!given.isEmpty()) {
        return given;
    }
    // The clock passed in comes before the record's own server_now. Below, an empty text becomes
    // nullopt, so a missing time is not handed on as if it were one.
    const QString now =
        server_now.isEmpty() ? text_or(record.value(QStringLiteral("server_now"))) : server_now;
    const QString at = text_or(record.value(QStringLiteral("last_message_at")));
    return conversation_time_label(at.isEmpty() ? std::nullopt : std::optional<QString>(at),
                                   now.isEmpty() ? std::nullopt : std::optional<QString>(now));
}

QString conversation_preview(const QString& last_body) {
    static const QString CLIP = QStringLiteral("\U0001F4CE");
    if (!last_body.startsWith(CLIP)) {
        return shown(last_body);
    }
    // The paperclip takes two QChars as a surrogate pair, so size() is 2 and both halves are
    // dropped. What is left, say " photo.png", is trimmed to "photo.png"; if that counts as an
    // image, the preview is PREVIEW_IMAGE, a colon and the name.
    const QString name = plain_text_content(last_body.mid(CLIP.size())).trimmed();
    const QString kind = attachment_kind_of_name(name);
    const QString label = kind == QLatin1String("audio")   ? texts::PREVIEW_VOICE
                          : kind == QLatin1String("image") ? texts::PREVIEW_IMAGE
                          : kind == QLatin1String("video") ? texts::PREVIEW_VIDEO
                                                           : texts::PREVIEW_FILE;
    // The name has only been reduced to plain text so far, so display_text treats label and name
    // as one text. Without a name the label stands alone.
    return one_line(display_text(name.isEmpty() ? label : label + QStringLiteral(": ") + name));
}

ConversationRowContent read_conversation_row(const QJsonObject& record, const QString& server_now,
                                             const AppConfig& config) {
    // The draft flag is not read from the record; it leaves here with its default.
    ConversationRowContent row;
    row.channel = text_or(record.value(QStringLiteral("channel")), QStringLiteral("web"));
    const QJsonValue name = record.value(QStringLiteral("visitor_name"));
    // Initials are taken from the letters, so without the isolate of shown texts.
    row.avatar_name = plain_text_content(text_or(name, texts::GUEST_INITIALS));
    row.title = shown_or(name, texts::GUEST_TITLE);
    row.online = truthy(record.value(QStringLiteral("visitor_online")));
    row.avatar_url =
        absolute_site_url(truthy_text(record.value(QStringLiteral("visitor_avatar"))), config)
            .value_or(QString());
    row.phone = shown_or(record.value(QStringLiteral("visitor_phone")), texts::NO_VALUE);
    row.preview = conversation_preview(text_or(record.value(QStringLiteral("last_body"))));
    row.bot_text = shown(bot_badge_text(record));
    row.bot_soft_blue = safe_int(record.value(QStringLiteral("bot_active"))) == 1;
    row.assignee = texts::ASSIGNEE_CAPTION +
                   shown_or(record.value(QStringLiteral("assigned_name")), texts::UNASSIGNED);
    row.inbox = texts::INBOX_CAPTION +
                shown_or(record.value(QStringLiteral("inbox_title")), texts::NO_VALUE);
    const ConversationPriority priority = conversation_priority(
        text_or(record.value(QStringLiteral("priority")), QStringLiteral("none")));
    row.priority_text = priority.text;
    row.priority_colour = priority.colour;
    row.priority_dot = priority.dot;
    row.time = shown(conversation_row_time(record, server_now));
    row.unread = count_value(record.value(QStringLiteral("unread")));
    const QString ticket = text_or(record.value(QStringLiteral("ticket_id")));
    // A record with id 42 and no ticket_id is shown as #C-42.
    row.reference = shown(ticket.isEmpty() ? QStringLiteral("#C-") +
                                                 value_text(record.value(QStringLiteral("id")))
                                           : ticket);
    return row;
}

QString conversation_row_accessible_text(const ConversationRowContent& row) {
    QStringList parts{row.title, row.phone};
    if (row.draft) {
        parts << texts::DRAFT;
    }
    parts << row.preview << row.bot_text << row.assignee << row.inbox;
    if (!row.priority_text.isEmpty()) {
        parts << row.priority_text;
    }
    parts << row.time;
    // Zero is left out, as the painted badge is; any other count is joined to its noun, since a
    // bare number would say nothing when read aloud.
    if (row.unread != 0) {
        parts << QString::number(row.unread) + QLatin1Char(' ') + texts::UNREAD_MESSAGES;
    }
    parts << row.reference;
    return parts.join(QStringLiteral("، "));
}

ConversationListModel::Presenter conversation_row_presenter(const AppConfig& config) {
    // The lambda holds a reference, not a copy, so config must outlive the presenter and whatever
    // keeps a copy of it.
    return {[&config](const QJsonObject& record, const QString& server_now) {
                return read_conversation_row(record, server_now, config);
            },
            &conversation_row_accessible_text};
}
