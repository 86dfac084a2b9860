/*
 * Folds a list of conversations into one contact row per customer, newest activity first.
 * contact_key decides which conversations belong together, activity dates them, and a hash keeps
 * the latest one for each key. After sorting, contact_of turns each survivor into a row, so a
 * row's fields come from that one conversation and are not merged from older ones.
 */
#include "app/readers/workspace_contacts.h"

#include "app/readers/json_values.h"
#include "app/utils/time_labels.h"

#include <QHash>
#include <QJsonArray>
#include <algorithm>

namespace {

// The latest activity of a conversation; a conversation without messages
// counts from its creation.
QDateTime activity(const QJsonObject& conversation) {
    // A `last_message_at` that is missing or cannot be parsed leads on to `created_at`; when both
    // fail, the result is a null QDateTime.
    for (const char* key : {"last_message_at", "created_at"}) {
        if (const auto time =
                parse_server_datetime(truthy_text(conversation.value(QLatin1String(key))))) {
            return *time;
        }
    }
    return {};
}

QJsonObject contact_of(const QJsonObject& c, const std::optional<QString>& server_now) {
    QString time = text_or(c.value(QStringLiteral("time_label")));
    // The server's own label wins. The computed one uses `last_message_at` alone, without the
    // `created_at` fallback that the sort order has.
    if (time.isEmpty()) {
        time = conversation_time_label(truthy_text(c.value(QStringLiteral("last_message_at"))),
                                       server_now);
    }
    return QJsonObject{
        {QStringLiteral("key"), contact_key(c)},
        {QStringLiteral("name"), text_or(c.value(QStringLiteral("visitor_name")))},
        {QStringLiteral("phone"), text_or(c.value(QStringLiteral("visitor_phone")))},
        {QStringLiteral("preview"), text_or(c.value(QStringLiteral("last_body")))},
        {QStringLiteral("time"), time},
        {QStringLiteral("channel"), text_or(c.value(QStringLiteral("channel")))},
        // A conversation record carries no customer tags.
        {QStringLiteral("tags"), QJsonArray()},
    };
}

} // namespace

// Takes the strongest identity available: phone, name, visitor id, then conversation id. The
// prefix keeps the kinds apart, so a visitor named "123" does not share a key with the phone
// number 123.
QString contact_key(const QJsonObject& conversation) {
    QString digits;
    for (const QChar c : text_or(conversation.value(QStringLiteral("visitor_phone")))) {
        // Dropping punctuation lets different spellings of a number meet: "+98 912" and "98-912"
        // both give "phone:98912".
        if (c.isDigit()) {
            digits += c;
        }
    }
    if (!digits.isEmpty()) {
        return QStringLiteral("phone:") + digits;
    }
    const QString name =
        text_or(conversation.value(QStringLiteral("visitor_name"))).simplified().toLower();
    if (!name.isEmpty()) {
        return QStringLiteral("name:") + name;
    }
    // Guests without name or number are told apart by the visitor id, so
    // they do not fold into one row.
    const qint64 visitor = safe_int(conversation.value(QStringLiteral("visitor_id")));
    if (visitor > 0) {
        return QStringLiteral("visitor:") + QString::number(visitor);
    }
    return QStringLiteral("conversation:") +
           QString::number(safe_int(conversation.value(QStringLiteral("id"))));
}

QList<QJsonObject> contacts_from_conversations(const QList<QJsonObject>& conversations,
                                               const std::optional<QString>& server_now) {
    struct Latest {
        QJsonObject conversation;
        QDateTime when;
        // Index of the key's first conversation in the input; it stays when a newer one takes over
        // the entry.
        qsizetype first_seen;
    };
    QHash<QString, Latest> latest;
    for (qsizetype i = 0; i < conversations.size(); ++i) {
        const QJsonObject& c = conversations.at(i);
        const QString key = contact_key(c);
        const QDateTime when = activity(c);
        auto it = latest.find(key);
        if (it == latest.end()) {
            latest.insert(key, {c, when, i});
        } else if (when > it->when) {
            it->conversation = c;
            it->when = when;
        }
    }
    QList<Latest> rows = latest.values();
    // Newest first; equal times keep the order the server sent.
    std::sort(rows.begin(), rows.end(), [](const Latest& a, const Latest& b) {
        // QHash has no defined order and std::sort is not stable, so the index has to settle ties;
        // it is unique per row. If A comes at index 0 (10:00) and 2 (12:00) and B at 1 (12:00),
        // both rows have 12:00 and A goes first, 0 being less than 1.
        return a.when != b.when ? a.when > b.when : a.first_seen < b.first_seen;
    });
    QList<QJsonObject> out;
    out.reserve(rows.size());
    for (const Latest& row : rows) {
        out << contact_of(row.conversation, server_now);
    }
    return out;
}
