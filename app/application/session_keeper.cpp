#include "app/application/session_keeper.h"

#include "app/api/mobile_api_client.h"
#include "app/secure_store/secure_token_store.h"
#include "app/utils/diag.h"

#include <QJsonValue>

namespace {

// A route that only prints `what` and the failure's text, whatever it was.
FailureRoute printed_only(const QString& what) {
    const auto print = [what](const QString& text) { print_line(what + text); };
    return FailureRoute{QString(), print, print};
}

} // namespace

SessionKeeper::SessionKeeper(MobileApiClient& api, SecureTokenStore& token_store, QObject* parent)
    : QObject(parent)
    , api_(api)
    , token_store_(token_store)
    , save_(this, printed_only(QStringLiteral("Could not save the authentication token: ")))
    , online_(this, printed_only(QStringLiteral("Could not set operator status to online: "))) {}

void SessionKeeper::keep(const QString& token, qint64 expires_in) {
    SecureTokenStore* store = &token_store_;
    // Only the store's own texts reach the line, and those never carry the token.
    save_.restart(
        [store, token, expires_in] {
            try {
                store->save(token, QJsonValue(expires_in));
            } catch (const SecureStoreError&) {
                throw;
            } catch (...) {
                throw SecureStoreError(STORE_UNAVAILABLE_TEXT);
            }
        },
        [] {});
    MobileApiClient* api = &api_;
    online_.restart([api] { api->set_status(QStringLiteral("online")); }, [] {});
}
