/*
 * Finds the member list in a reply and reads member ids, once for the conversation's menus and
 * once for the ticket page. Both readings use object_entries and safe_int, and differ in when they
 * move on to the next key.
 */
#include "app/readers/member_records.h"

#include "app/readers/json_values.h"

#include <QJsonArray>

namespace {

bool absent_or_null(const QJsonObject& reply, const char* key) {
    const QJsonValue value = reply.value(QLatin1String(key));
    return value.isUndefined() || value.isNull();
}

} // namespace

QList<QJsonObject> member_entries(const QJsonObject& reply) {
    for (const char* key : {"members", "data"}) {
        if (!absent_or_null(reply, key)) {
            // A key that is present ends the search even with an empty list: `members` [] hides a
            // filled `data`.
            return object_entries(reply.value(QLatin1String(key)));
        }
    }
    return object_entries(reply.value(QLatin1String("items")));
}

qint64 member_id(const QJsonObject& member) {
    const qint64 id = safe_int(member.value(QLatin1String("id")));
    // An `id` that is negative or unreadable also arrives as 0 and falls back to `user_id`.
    return id != 0 ? id : safe_int(member.value(QLatin1String("user_id")));
}

QList<QJsonObject> ticket_member_entries(const QJsonObject& reply) {
    for (const char* key : {"members", "data", "items"}) {
        const QJsonValue value = reply.value(QLatin1String(key));
        if (value.isArray() && !value.toArray().isEmpty()) {
            return object_entries(value);
        }
    }
    return {};
}

qint64 ticket_member_id(const QJsonObject& member) {
    return safe_int(member.value(QLatin1String("id")));
}
