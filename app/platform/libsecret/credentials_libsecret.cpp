// The credential store outside Windows: the Secret Service (GNOME Keyring,
// KWallet's bridge …) through libsecret's synchronous calls, in the default
// collection. Entries are found by the "service" and "username" attributes
// of the client's own schema.

#include "app/platform/native.h"

#include <libsecret/secret.h>
#include <utility>

namespace {

// The Secret Service keeps it as the entry's xdg:schema attribute.
constexpr char SCHEMA_NAME[] = "app.varzano.CredentialToken";

const SecretSchema* token_schema() {
    static const SecretSchema schema = {SCHEMA_NAME,
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"username", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// The failure's cause is not passed on: callers show one fixed text.
bool failed(GError* error) {
    if (error == nullptr) {
        return false;
    }
    g_error_free(error);
    return true;
}

// libsecret keeps one connection to the service for the whole process. A
// service that has gone and come back (a keyring restarted under a running
// client) leaves it dead, so every later call would fail: a failed call
// forgets it and is tried once more on a new one.
template <typename Call> auto with_fresh_connection(Call call) {
    auto result = call();
    if (result.first) {
        secret_service_disconnect();
        result = call();
    }
    return result.second;
}

} // namespace

namespace native {

const char CREDENTIAL_STORE_UNAVAILABLE[] = "Secure credential storage is unavailable.";

CredentialRead read_credential(const std::string& service, const std::string& user) {
    return with_fresh_connection([&]() -> std::pair<bool, CredentialRead> {
        GError* error = nullptr;
        gchar* secret =
            secret_password_lookup_sync(token_schema(), nullptr, &error, "service", service.c_str(),
                                        "username", user.c_str(), nullptr);
        if (failed(error)) {
            if (secret != nullptr) {
                secret_password_free(secret);
            }
            return {true, {CredentialStatus::Failed, {}}};
        }
        if (secret == nullptr) {
            return {false, {CredentialStatus::NotFound, {}}};
        }
        CredentialRead result{CredentialStatus::Ok, secret};
        secret_password_free(secret); // wipes the buffer
        return {false, result};
    });
}

CredentialStatus write_credential(const std::string& service, const std::string& user,
                                  const std::string& secret) {
    const std::string label = service + "/" + user;
    return with_fresh_connection([&]() -> std::pair<bool, CredentialStatus> {
        GError* error = nullptr;
        const gboolean stored = secret_password_store_sync(
            token_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
            &error, "service", service.c_str(), "username", user.c_str(), nullptr);
        const bool ok = !failed(error) && stored;
        return {!ok, ok ? CredentialStatus::Ok : CredentialStatus::Failed};
    });
}

CredentialStatus delete_credential(const std::string& service, const std::string& user) {
    return with_fresh_connection([&]() -> std::pair<bool, CredentialStatus> {
        GError* error = nullptr;
        const gboolean removed =
            secret_password_clear_sync(token_schema(), nullptr, &error, "service", service.c_str(),
                                       "username", user.c_str(), nullptr);
        if (failed(error)) {
            return {true, CredentialStatus::Failed};
        }
        return {false, removed ? CredentialStatus::Ok : CredentialStatus::NotFound};
    });
}

} // namespace native
