#pragma once

// The operator's own status (online, offline) as one action, whichever
// control asks for it: the server is told, the session takes the status its
// reply names, and a failure is reported once through `failed` or, when the
// session has ended, `auth_failed`. One change runs at a time; a choice
// made meanwhile is dropped.
//
// The status a change ends in is kept per workspace and user in the settings
// store (operator/status/<workspace>/<user>), so that a restart resumes it.

#include "app/requests/server_request.h"

#include <QObject>
#include <QString>
#include <optional>

class AppState;
class MobileApiClient;

class OperatorStatus : public QObject {
    Q_OBJECT
public:
    OperatorStatus(MobileApiClient& api, AppState& state, QObject* parent = nullptr);

    // Sends `status` as it is; false when a change is still running.
    bool set_status(const QString& status);
    bool busy() const { return request_.busy(); }

    // The status this operator last ended in ("online" or "offline"), if any.
    std::optional<QString> remembered() const;
    // Keeps the session's status as this operator's (a sign-in goes online).
    void remember_current();
    // After a restart: asks for the remembered status when the session
    // came back with another one. Returns whether it asked.
    bool resume();

Q_SIGNALS:
    void busy_changed(bool busy);
    void failed(const QString& text);
    void auth_failed(const QString& message);

private:
    static void remember(const std::optional<QString>& at, const QString& status);

    MobileApiClient& api_;
    AppState& state_;
    ServerRequest request_;
};
