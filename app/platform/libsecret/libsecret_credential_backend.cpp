/*
 * Stores, looks up and deletes secrets in the Secret Service through libsecret's blocking calls.
 * Each method encodes the service and user names as UTF-8 and passes them as the same two
 * attributes under one shared schema, so an entry that write() stores is one that read() and
 * remove() can find. libsecret reports through a return value and a GError, and the error is
 * examined first, since an empty result alone only means that nothing matched.
 */
#include "app/platform/libsecret/libsecret_credential_backend.h"

#include <libsecret/secret.h>

namespace {

const SecretSchema* token_schema() {
    // Static, so the returned pointer stays valid for every call. The entry with the null name
    // ends the attribute list.
    static const SecretSchema schema = {LIBSECRET_SCHEMA_NAME,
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
    // The error is freed here, so callers must not touch it after a true result.
    g_error_free(error);
    return true;
}

} // namespace

CredentialBackend::ReadResult LibsecretCredentialBackend::read(const QString& service,
                                                               const QString& user) {
    const QByteArray s = service.toUtf8();
    const QByteArray u = user.toUtf8();
    GError* error = nullptr;
    // The attribute names and values are variadic arguments, and the final nullptr marks their
    // end.
    gchar* secret = secret_password_lookup_sync(token_schema(), nullptr, &error, "service",
                                                s.constData(), "username", u.constData(), nullptr);
    if (failed(error)) {
        if (secret != nullptr) {
            secret_password_free(secret);
        }
        return {ReadStatus::Failure, {}};
    }
    if (secret == nullptr) {
        return {ReadStatus::NoEntry, {}};
    }
    // fromUtf8 makes its own copy, which is why the buffer can be freed before returning.
    ReadResult result{ReadStatus::Found, QString::fromUtf8(secret)};
    secret_password_free(secret); // wipes the buffer
    return result;
}

bool LibsecretCredentialBackend::write(const QString& service, const QString& user,
                                       const QString& secret) {
    const QByteArray s = service.toUtf8();
    const QByteArray u = user.toUtf8();
    // A display name for keyring tools, such as mail/ann; lookups go by the attributes instead.
    const QByteArray label = (service + QLatin1Char('/') + user).toUtf8();
    QByteArray bytes = secret.toUtf8();
    GError* error = nullptr;
    // Storing under attributes that already have an entry in the collection updates that entry.
    const gboolean stored = secret_password_store_sync(
        token_schema(), SECRET_COLLECTION_DEFAULT, label.constData(), bytes.constData(), nullptr,
        &error, "service", s.constData(), "username", u.constData(), nullptr);
    // The call is synchronous, so the buffer is no longer needed, and it is blanked before the
    // outcome is examined.
    bytes.fill('\0');
    // failed() stands first so that an error is freed whatever the stored flag says.
    return !failed(error) && stored;
}

CredentialBackend::RemoveStatus LibsecretCredentialBackend::remove(const QString& service,
                                                                   const QString& user) {
    const QByteArray s = service.toUtf8();
    const QByteArray u = user.toUtf8();
    GError* error = nullptr;
    const gboolean removed =
        secret_password_clear_sync(token_schema(), nullptr, &error, "service", s.constData(),
                                   "username", u.constData(), nullptr);
    if (failed(error)) {
        return RemoveStatus::Failure;
    }
    // False without an error means that no entry matched.
    return removed ? RemoveStatus::Removed : RemoveStatus::NoEntry;
}
