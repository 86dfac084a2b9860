#pragma once

// The one session of the run and the signals its listeners follow. GUI
// thread only.

#include "app/models/session.h"

#include <QObject>
#include <QString>
#include <optional>

class AppState : public QObject {
    Q_OBJECT
public:
    explicit AppState(QObject* parent = nullptr);

    const SessionData& session() const { return session_; }
    const QString& token() const { return session_.token; }
    // The current session's records; a replaced session brings new values.
    const User& user() const { return session_.user; }
    const Workspace& workspace() const { return session_.workspace; }
    const QMap<QString, bool>& permissions() const { return session_.permissions; }
    int total_unread() const { return session_.total_unread; }
    // "<workspace id>/<user id>" when both are positive: what the settings
    // store keeps per operator is filed under it.
    std::optional<QString> scope_key() const;

    // Replaces the whole session; always emits session_changed, unread_changed
    // and status_changed in that order. Throws ReplyValueError (and keeps the
    // old session) when the reply holds a malformed integer.
    void apply_login(const QJsonObject& payload);
    // A me reply carries no token of its own: the one used to ask is kept.
    void apply_me(const QJsonObject& payload, const QString& token);
    // Negative values count as 0; emits only when the total changes.
    void set_unread(qint64 value);
    // Emits every time, also when the status is unchanged.
    void set_status(const QString& status);
    void clear();

Q_SIGNALS:
    void session_changed();
    void unread_changed(int total);
    void status_changed(const QString& status);

private:
    void replace(SessionData session);

    SessionData session_;
};
