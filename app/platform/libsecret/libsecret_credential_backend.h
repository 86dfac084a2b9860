#pragma once

// The Secret Service (GNOME Keyring, KWallet's bridge …) through libsecret's
// synchronous calls, in the default collection. Entries are found by the
// "service" and "username" attributes of their own schema.

#include "app/secure_store/credential_backend.h"

class LibsecretCredentialBackend : public CredentialBackend {
public:
    ReadResult read(const QString& service, const QString& user) override;
    bool write(const QString& service, const QString& user, const QString& secret) override;
    RemoveStatus remove(const QString& service, const QString& user) override;
};

// The schema's name, which the Secret Service keeps as the entry's
// xdg:schema attribute.
inline constexpr char LIBSECRET_SCHEMA_NAME[] = "app.varzano.CredentialToken";
