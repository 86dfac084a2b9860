#pragma once

// A credential store in memory for unit tests. It lives in the test support
// library only, so the client can never pick it.

#include "app/secure_store/credential_backend.h"

#include <QMap>
#include <QMutex>
#include <QPair>
#include <optional>

class MemoryCredentialBackend : public CredentialBackend {
public:
    ReadResult read(const QString& service, const QString& user) override;
    bool write(const QString& service, const QString& user, const QString& secret) override;
    RemoveStatus remove(const QString& service, const QString& user) override;

    // What the store holds, for checks and for planting old records.
    std::optional<QString> secret(const QString& service, const QString& user) const;
    void put(const QString& service, const QString& user, const QString& secret);
    // Every further call fails until switched back.
    void set_failing(bool failing);

private:
    mutable QMutex mutex_;
    QMap<QPair<QString, QString>, QString> entries_;
    bool failing_ = false;
};
