/*
 * Holds the session and announces its changes. A login, a me reply and clear() all end in
 * replace(), which stores the new session before it emits, so listeners already read the new
 * values. The unread total and the status can also change alone, each with its own signal.
 */
#include "app/state/app_state.h"

#include <algorithm>
#include <limits>

AppState::AppState(QObject* parent)
    : QObject(parent) {}

void AppState::apply_login(const QJsonObject& payload) {
    replace(SessionData::from_dict(payload));
}

void AppState::apply_me(const QJsonObject& payload, const QString& token) {
    QJsonObject copy = payload;
    copy.insert(QStringLiteral("token"), token);
    apply_login(copy);
}

std::optional<QString> AppState::scope_key() const {
    if (session_.user.id <= 0 || session_.workspace.id <= 0) {
        return std::nullopt;
    }
    return QString::number(session_.workspace.id) + QLatin1Char('/') +
           QString::number(session_.user.id);
}

void AppState::set_unread(qint64 value) {
    // Clamped while still 64 bits wide, so the cast cannot overflow: 3000000000 becomes
    // 2147483647.
    const int total =
        static_cast<int>(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
    if (total == session_.total_unread) {
        return;
    }
    session_.total_unread = total;
    Q_EMIT unread_changed(total);
}

void AppState::set_status(const QString& status) {
    session_.user.status = status;
    Q_EMIT status_changed(status);
}

void AppState::clear() {
    replace(SessionData());
}

void AppState::replace(SessionData session) {
    session_ = std::move(session);
    Q_EMIT session_changed();
    Q_EMIT unread_changed(session_.total_unread);
    Q_EMIT status_changed(session_.user.status);
}
