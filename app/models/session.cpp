/*
 * Builds the session objects from a server reply. SessionData reads the token itself, hands the
 * nested user and workspace objects to their own readers, then adds permissions and the unread
 * count. An unreadable id ends the whole build with an exception, so no half-filled session is
 * returned.
 */
#include "app/models/session.h"

#include "app/readers/json_values.h"

#include <algorithm>
#include <limits>

namespace {
// A plain cast would change an oversized count into an unrelated number; here 3000000000 becomes
// 2147483647.
int clamp_to_int(qint64 v) {
    return static_cast<int>(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

User User::from_dict(const QJsonObject& data) {
    User user;
    user.id = strict_int(data.value(QStringLiteral("id")));
    user.name = text_or(data.value(QStringLiteral("name")));
    user.email = text_or(data.value(QStringLiteral("email")));
    const QJsonValue avatar = data.value(QStringLiteral("avatar"));
    // A missing key reads as undefined, which is stored as null so that the field has one form for
    // "no picture".
    user.avatar = avatar.isUndefined() ? QJsonValue(QJsonValue::Null) : avatar;
    user.status = text_or(data.value(QStringLiteral("status")), QStringLiteral("offline"));
    return user;
}

std::optional<QString> User::avatar_url() const {
    if (avatar.isString() && !avatar.toString().isEmpty()) {
        return avatar.toString();
    }
    return std::nullopt;
}

Workspace Workspace::from_dict(const QJsonObject& data) {
    Workspace workspace;
    workspace.id = strict_int(data.value(QStringLiteral("id")));
    workspace.name = text_or(data.value(QStringLiteral("name")));
    workspace.role = text_or(data.value(QStringLiteral("role")), QStringLiteral("operator"));
    return workspace;
}

SessionData SessionData::from_dict(const QJsonObject& payload) {
    SessionData session;
    session.token = text_or(payload.value(QStringLiteral("token")));
    // A missing or malformed object reads as an empty one.
    session.user = User::from_dict(payload.value(QStringLiteral("user")).toObject());
    // Reading a missing object as empty does not excuse its id, which is still required.
    session.workspace = Workspace::from_dict(payload.value(QStringLiteral("workspace")).toObject());
    const QJsonObject permissions = payload.value(QStringLiteral("permissions")).toObject();
    // Every key the server sends is kept, known or not, with its value reduced to true or false.
    for (auto it = permissions.begin(); it != permissions.end(); ++it) {
        session.permissions.insert(it.key(), truthy(it.value()));
    }
    // A count the client cannot read must not make the whole session unreadable.
    session.total_unread = clamp_to_int(count_value(payload.value(QStringLiteral("total_unread"))));
    return session;
}
