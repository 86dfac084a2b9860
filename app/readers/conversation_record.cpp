/*
 * Reads normalised values out of a conversation's JSON object, merges server replies into it in
 * place and works out the result of a change request. Fields are read through text_or and
 * safe_int, so a missing or malformed one ends as a default and not as an error. When
 * take_reply_state drops the name of a former assignee, resolve_assignee can fill in the new one
 * from the member list. The functions that interpret a change reply leave the record alone and
 * return values, falling back on what was requested.
 */
#include "app/readers/conversation_record.h"

#include "app/readers/json_values.h"
#include "app/readers/member_records.h"

#include <QJsonArray>

namespace {

QString trimmed_lower(const QJsonValue& value) {
    return text_or(value).trimmed().toLower();
}

// The reply's `conversation` object when it has one, else the reply.
QJsonObject reply_state(const QJsonObject& reply) {
    const QJsonValue state = reply.value(QLatin1String("conversation"));
    return state.isObject() ? state.toObject() : reply;
}

} // namespace

std::optional<qint64> conversation_id(const QJsonObject& conversation) {
    // safe_int turns missing, negative and unreadable ids into 0, so this one test covers them
    // all.
    const qint64 id = safe_int(conversation.value(QLatin1String("id")));
    return id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

QString conversation_status(const QJsonObject& conversation) {
    return trimmed_lower(conversation.value(QLatin1String("status"))) == QLatin1String("closed")
               ? QStringLiteral("closed")
               : QStringLiteral("open");
}

bool is_priority_word(const QString& word) {
    return word == QLatin1String("none") || word == QLatin1String("low") ||
           word == QLatin1String("medium") || word == QLatin1String("high");
}

QString conversation_priority(const QJsonObject& conversation) {
    const QString word = trimmed_lower(conversation.value(QLatin1String("priority")));
    return is_priority_word(word) ? word : QStringLiteral("none");
}

qint64 assigned_user_id(const QJsonObject& conversation) {
    // 0 means that nobody is assigned; resolve_assignee relies on this.
    return safe_int(conversation.value(QLatin1String("assigned_user_id")));
}

std::optional<QString> visitor_avatar(const QJsonObject& conversation) {
    for (const char* key : {"visitor_avatar", "avatar"}) {
        const QString value = text_or(conversation.value(QLatin1String(key)));
        // An empty `visitor_avatar` counts as unset, so the loop goes on to `avatar`.
        if (!value.isEmpty()) {
            return value;
        }
    }
    return std::nullopt;
}

void take_reply_visitor(QJsonObject& conversation, const QJsonObject& visitor) {
    const QString name = text_or(visitor.value(QLatin1String("name"))).trimmed();
    if (text_or(conversation.value(QLatin1String("visitor_name"))).isEmpty() && !name.isEmpty()) {
        conversation.insert(QStringLiteral("visitor_name"), name);
    }
    // Written on every call, unlike the other fields: a visitor object without `online` sets the
    // record to false.
    conversation.insert(QStringLiteral("visitor_online"),
                        is_json_true(visitor.value(QLatin1String("online"))));
    const QString channel = text_or(visitor.value(QLatin1String("channel")));
    if (!channel.isEmpty()) {
        conversation.insert(QStringLiteral("channel"), channel);
    }
    const QString avatar = text_or(visitor.value(QLatin1String("avatar")));
    if (!avatar.isEmpty()) {
        conversation.insert(QStringLiteral("visitor_avatar"), avatar);
    }
}

void take_reply_state(QJsonObject& conversation, const QJsonObject& state) {
    const QString priority = trimmed_lower(state.value(QLatin1String("priority")));
    if (is_priority_word(priority)) {
        conversation.insert(QStringLiteral("priority"), priority);
    }
    // Stored as the reply spells it; conversation_status trims and lowers it on reading.
    const QString status = text_or(state.value(QLatin1String("status")));
    if (!status.isEmpty()) {
        conversation.insert(QStringLiteral("status"), status);
    }
    // A missing key keeps the current assignee, while a key that is present with null reads as 0
    // and unassigns.
    if (state.contains(QLatin1String("assigned_user_id"))) {
        const qint64 assignee = assigned_user_id(state);
        // The comparison has to come before the insert below, which overwrites the old id. If the
        // record holds 5 with a name and the reply says 7 without one, the name is removed and
        // does not stay beside id 7.
        if (assignee != assigned_user_id(conversation)) {
            conversation.remove(QStringLiteral("assigned_name"));
        }
        conversation.insert(QStringLiteral("assigned_user_id"), assignee);
    }
    const QString name = text_or(state.value(QLatin1String("assigned_name"))).trimmed();
    if (!name.isEmpty()) {
        conversation.insert(QStringLiteral("assigned_name"), name);
    }
}

void resolve_assignee(QJsonObject& conversation, const QList<QJsonObject>& members) {
    const qint64 assignee = assigned_user_id(conversation);
    // Must come before the search: member_id gives 0 for a member without a readable id, and such
    // a member would match an unassigned conversation.
    if (assignee == 0) {
        conversation.remove(QStringLiteral("assigned_name"));
        return;
    }
    for (const QJsonObject& member : members) {
        if (member_id(member) != assignee) {
            continue;
        }
        const QString name = text_or(member.value(QLatin1String("name"))).trimmed();
        if (!name.isEmpty()) {
            conversation.insert(QStringLiteral("assigned_name"), name);
        }
        // The first match ends the search even when its name is blank; the record then keeps the
        // name it had.
        return;
    }
}

QString changed_status(const QJsonObject& reply, const QString& requested) {
    QString status = text_or(reply.value(QLatin1String("status"))).trimmed();
    if (status.isEmpty()) {
        // toObject gives an empty object when `conversation` is missing or of another type, so the
        // status stays empty and `requested` is returned.
        status = text_or(
            reply.value(QLatin1String("conversation")).toObject().value(QLatin1String("status")));
    }
    status = status.trimmed().toLower();
    if (status != QLatin1String("open") && status != QLatin1String("closed")) {
        return requested;
    }
    return status;
}

QJsonObject changed_assignee(const QJsonObject& reply, qint64 user_id,
                             const QString& display_name) {
    // The nested object replaces the whole reply as the source: a field it lacks is not looked up
    // at the top level.
    const QJsonObject state = reply_state(reply);
    const QJsonValue returned_id = state.value(QLatin1String("assigned_user_id"));
    // Tests the text and not the number, so that an explicit 0 counts as an answer. With user_id
    // 7, a returned 0 gives 0 (unassigned), while null or a missing field gives 7.
    const bool has_id = !value_text(returned_id).trimmed().isEmpty();
    return {{QStringLiteral("assigned_user_id"), has_id ? safe_int(returned_id) : user_id},
            {QStringLiteral("assigned_name"),
             text_or(state.value(QLatin1String("assigned_name")), display_name).trimmed()}};
}

QString changed_priority(const QJsonObject& reply, const QString& requested) {
    const QString returned = trimmed_lower(reply_state(reply).value(QLatin1String("priority")));
    return is_priority_word(returned) ? returned : requested;
}

QString ticket_changed_status(const QJsonObject& reply, const QString& requested) {
    return text_or(reply.value(QLatin1String("status")), requested);
}

QJsonObject ticket_changed_assignee(const QJsonObject& reply, qint64 user_id,
                                    const QString& display_name) {
    // The reply's own `assigned_user_id` is not consulted here, unlike in changed_assignee.
    return {{QStringLiteral("assigned_user_id"), user_id},
            {QStringLiteral("assigned_name"),
             text_or(reply.value(QLatin1String("assigned_name")), display_name)}};
}

QList<QJsonObject> canned_entries(const QJsonObject& reply) {
    for (const char* key : {"canned", "data", "items"}) {
        // Emptiness is judged after object_entries has filtered, so a list without any objects
        // also passes the turn to the next key.
        const QList<QJsonObject> entries = object_entries(reply.value(QLatin1String(key)));
        if (!entries.isEmpty()) {
            return entries;
        }
    }
    return {};
}
