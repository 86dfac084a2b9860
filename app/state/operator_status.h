#pragma once

// The operator's own status (online, offline) as one action, whichever
// control asks for it: the server is told, the session takes the status its
// reply names, and a failure is reported once through `failed` or, when the
// session has ended, `auth_failed`. One change runs at a time; a choice
// made meanwhile is dropped. Demo mode applies the status at once.

#include "app/requests/server_request.h"

#include <QObject>
#include <QString>

class AppState;
class MobileApiClient;

class OperatorStatus : public QObject {
    Q_OBJECT
public:
    OperatorStatus(MobileApiClient& api, AppState& state, QObject* parent = nullptr);

    // Sends `status` as it is; false when a change is still running.
    bool set_status(const QString& status);
    bool busy() const { return request_.busy(); }

Q_SIGNALS:
    void busy_changed(bool busy);
    void failed(const QString& text);
    void auth_failed(const QString& message);

private:
    MobileApiClient& api_;
    AppState& state_;
    ServerRequest request_;
};
