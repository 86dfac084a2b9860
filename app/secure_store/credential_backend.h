#pragma once

// One secret per (service, user name) in the operating system's credential
// store. Implementations must be callable from any thread: the token is saved
// from a pool thread.

#include <QString>
#include <memory>

class CredentialBackend {
public:
    enum class ReadStatus { Found, NoEntry, Failure };
    struct ReadResult {
        ReadStatus status = ReadStatus::Failure;
        QString secret; // only meaningful when Found
    };
    enum class RemoveStatus { Removed, NoEntry, Failure };

    virtual ~CredentialBackend() = default;

    virtual ReadResult read(const QString& service, const QString& user) = 0;
    // Creates or replaces the entry; false when the store failed.
    virtual bool write(const QString& service, const QString& user, const QString& secret) = 0;
    virtual RemoveStatus remove(const QString& service, const QString& user) = 0;
};

// The credential store of the platform the client runs on: Windows'
// credential manager, else the Secret Service through libsecret. A build
// without either gets a backend that fails every call, so the client keeps
// working without a saved session rather than keeping the token anywhere else.
std::shared_ptr<CredentialBackend> make_default_credential_backend();
