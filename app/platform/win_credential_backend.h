/*
 * Declares the Windows implementation of CredentialBackend, compiled only under _WIN32, so code
 * that names the class needs the same condition.
 */
#pragma once

#ifdef _WIN32

#include "app/secure_store/credential_backend.h"

// The Windows credential manager behind the Qt-side interface.
class WinCredentialBackend : public CredentialBackend {
public:
    ReadResult read(const QString& service, const QString& user) override;
    bool write(const QString& service, const QString& user, const QString& secret) override;
    RemoveStatus remove(const QString& service, const QString& user) override;
};

#endif
