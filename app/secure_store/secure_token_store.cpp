/*
 * Saves, loads and clears one token record under the configured service and user name, through
 * whichever backend the constructor received. Backend failures become SecureStoreError, while a
 * missing entry is an ordinary result, so callers can tell a broken store from one that holds no
 * session.
 */
#include "app/secure_store/secure_token_store.h"

#include "app/readers/json_values.h"
#include "app/secure_store/demo_credential_backend.h"
#include "app/secure_store/token_record.h"

SecureTokenStore::SecureTokenStore(const AppConfig& config)
    : SecureTokenStore(config, config.demo_mode ? make_demo_credential_backend()
                                                : make_default_credential_backend()) {}

SecureTokenStore::SecureTokenStore(const AppConfig& config,
                                   std::shared_ptr<CredentialBackend> backend)
    : service_(config.credential_service)
    , user_(config.credential_username)
    , backend_(std::move(backend)) {
    // Tests the member because the parameter has been moved from and is always null here. The
    // other methods dereference backend_ unchecked and rely on this.
    if (!backend_) {
        throw std::invalid_argument("SecureTokenStore needs a credential backend");
    }
}

void SecureTokenStore::save(const QString& token, const QJsonValue& expires_in) const {
    // Refused before the backend is touched, so an earlier record survives.
    if (token.isEmpty()) {
        throw SecureStoreError(EMPTY_TOKEN_TEXT);
    }
    const QString record =
        token_record_json(token, std::chrono::system_clock::now(), safe_int(expires_in));
    if (!backend_->write(service_, user_, record)) {
        throw SecureStoreError(STORE_UNAVAILABLE_TEXT);
    }
}

std::optional<QString> SecureTokenStore::load() const {
    const CredentialBackend::ReadResult result = backend_->read(service_, user_);
    switch (result.status) {
    case CredentialBackend::ReadStatus::Failure:
        throw SecureStoreError(STORE_UNAVAILABLE_TEXT);
    case CredentialBackend::ReadStatus::NoEntry:
        return std::nullopt;
    case CredentialBackend::ReadStatus::Found:
        break;
    }
    return token_from_secret(result.secret);
}

void SecureTokenStore::clear() const {
    if (backend_->remove(service_, user_) == CredentialBackend::RemoveStatus::Failure) {
        throw SecureStoreError(REMOVE_FAILED_TEXT);
    }
}
