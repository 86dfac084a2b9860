/*
 * Builds a small visitor object from a conversation's record, renaming its fields for the profile.
 * Fields without a value are left out, except for the name and the online flag, which get
 * defaults.
 */
#include "app/readers/visitor_record.h"

#include "app/readers/json_values.h"

namespace {
const QString CUSTOMER = QStringLiteral("مشتری");
} // namespace

QJsonObject profile_visitor_record(const QJsonObject& conversation) {
    const QJsonValue online = conversation.value(QStringLiteral("visitor_online"));
    // Only a missing field becomes false; any other value, null included, is passed on unchanged.
    const QJsonValue stored_online = online.isUndefined() ? QJsonValue(false) : online;
    const QString name = text_or(conversation.value(QStringLiteral("visitor_name")), CUSTOMER);
    QJsonObject visitor{{QStringLiteral("name"), name}, {QStringLiteral("online"), stored_online}};
    auto copy = [&](const char* from, const char* to) {
        const QString value = text_or(conversation.value(QLatin1String(from)));
        if (!value.isEmpty()) {
            visitor.insert(QLatin1String(to), value);
        }
    };
    copy("visitor_phone", "phone");
    copy("visitor_email", "email");
    copy("channel", "channel");
    copy("visitor_avatar", "avatar");
    // Works because `copy` inserts nothing for an empty value: an empty `visitor_avatar` leaves
    // the key out, and `avatar` gets its turn.
    if (!visitor.contains(QStringLiteral("avatar"))) {
        copy("avatar", "avatar");
    }
    const qint64 id = safe_int(conversation.value(QStringLiteral("visitor_id")));
    if (id > 0) {
        visitor.insert(QStringLiteral("id"), id);
    }
    return visitor;
}
