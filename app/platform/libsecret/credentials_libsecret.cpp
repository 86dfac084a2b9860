// The credential store outside Windows: the Secret Service (GNOME Keyring,
// KWallet's bridge …) through libsecret's synchronous calls, in the default
// collection. Entries are found by the "service" and "username" attributes
// of the client's own schema.

#include "app/platform/native.h"

#include <libsecret/secret.h>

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

} // namespace

namespace native {

const char CREDENTIAL_STORE_UNAVAILABLE[] = "Secure credential storage is unavailable.";

CredentialRead read_credential(const std::string& service, const std::string& user) {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(token_schema(), nullptr, &error, "service",
                                                service.c_str(), "username", user.c_str(), nullptr);
    if (failed(error)) {
        if (secret != nullptr) {
            secret_password_free(secret);
        }
        return {CredentialStatus::Failed, {}};
    }
    if (secret == nullptr) {
        return {CredentialStatus::NotFound, {}};
    }
    CredentialRead result{CredentialStatus::Ok, secret};
    secret_password_free(secret); // wipes the buffer
    return result;
}

CredentialStatus write_credential(const std::string& service, const std::string& user,
                                  const std::string& secret) {
    const std::string label = service + "/" + user;
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(
        token_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error,
        "service", service.c_str(), "username", user.c_str(), nullptr);
    return !failed(error) && stored ? CredentialStatus::Ok : CredentialStatus::Failed;
}

CredentialStatus delete_credential(const std::string& service, const std::string& user) {
    GError* error = nullptr;
    const gboolean removed =
        secret_password_clear_sync(token_schema(), nullptr, &error, "service", service.c_str(),
                                   "username", user.c_str(), nullptr);
    if (failed(error)) {
        return CredentialStatus::Failed;
    }
    return removed ? CredentialStatus::Ok : CredentialStatus::NotFound;
}

} // namespace native
