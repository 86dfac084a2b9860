#pragma once

// What follows a sign-in in the background, after the sign-in window has
// gone: the token is saved in the credential store and the operator is
// announced as online. Neither is waited for: a store that cannot keep the
// token only costs the next start its automatic sign-in, and the status is
// repaired by the operator's next choice. Failures are printed, nothing more.

#include "app/requests/server_request.h"

#include <QObject>
#include <QString>

class MobileApiClient;
class SecureTokenStore;

class SessionKeeper : public QObject {
    Q_OBJECT
public:
    SessionKeeper(MobileApiClient& api, SecureTokenStore& token_store, QObject* parent = nullptr);

    // `token` is on the client already; a later sign-in's outcomes replace these.
    void keep(const QString& token, qint64 expires_in);

private:
    MobileApiClient& api_;
    SecureTokenStore& token_store_;
    ServerRequest save_;
    ServerRequest online_;
};
