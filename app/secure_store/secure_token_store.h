#pragma once

// Keeps the bearer token in the platform credential store, so the next start
// can resume the session. The token is never printed and never part of an
// error text.

#include "app/config.h"
#include "app/platform/native.h"
#include "app/secure_store/credential_backend.h"
#include "app/secure_store/token_record.h"

#include <QJsonValue>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr char EMPTY_TOKEN_TEXT[] = "Refusing to store an empty token.";
inline constexpr const char* STORE_UNAVAILABLE_TEXT = native::CREDENTIAL_STORE_UNAVAILABLE;
inline constexpr char REMOVE_FAILED_TEXT[] = "Could not remove the saved token.";

class SecureTokenStore {
public:
    // Service and user name come from `config`; the backend is the
    // platform's, or the demo run's own in demo mode.
    explicit SecureTokenStore(const AppConfig& config = CONFIG);
    // Throws std::invalid_argument for a null backend.
    SecureTokenStore(const AppConfig& config, std::shared_ptr<CredentialBackend> backend);

    // Writes the token record, replacing any earlier one. `expires_in` is
    // kept for the record only; absent, null or unreadable gives 0.
    void save(const QString& token, const QJsonValue& expires_in = QJsonValue()) const;
    // The saved token, or nothing when no usable one is stored.
    std::optional<QString> load() const;
    // Removing an entry that does not exist is not an error.
    void clear() const;

    const QString& service() const { return service_; }
    const QString& user_name() const { return user_; }

private:
    QString service_;
    QString user_;
    std::shared_ptr<CredentialBackend> backend_;
};
