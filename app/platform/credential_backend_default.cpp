// The one place that decides which credential store the running client uses:
// the platform's, through the platform layer. Test-only backends live in
// tests/support and are not part of the app library.

#include "app/platform/native.h"
#include "app/secure_store/credential_backend.h"

#include <algorithm>

namespace {

std::string utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Overwrites the characters in place and leaves the length unchanged, so it must run after the
// last use of the string.
void wipe(std::string& secret) {
    std::fill(secret.begin(), secret.end(), '\0');
}

// Translates between Qt strings and the platform layer's std::string calls, and maps its three
// statuses onto the backend's own result types. It holds no state, so each call stands alone.
class PlatformCredentialBackend : public CredentialBackend {
public:
    ReadResult read(const QString& service, const QString& user) override {
        native::CredentialRead r = native::read_credential(utf8(service), utf8(user));
        switch (r.status) {
        case native::CredentialStatus::Ok: {
            ReadResult found{
                ReadStatus::Found,
                QString::fromUtf8(r.secret.data(), static_cast<qsizetype>(r.secret.size()))};
            // The QString already holds its own decoded copy, so blanking the raw bytes does not
            // change what is returned.
            wipe(r.secret);
            return found;
        }
        case native::CredentialStatus::NotFound:
            return {ReadStatus::NoEntry, {}};
        // Leaves the switch for the shared failure return below, which also covers a status value
        // that matches no case.
        case native::CredentialStatus::Failed:
            break;
        }
        return {ReadStatus::Failure, {}};
    }

    bool write(const QString& service, const QString& user, const QString& secret) override {
        QByteArray encoded = secret.toUtf8();
        std::string bytes(encoded.constData(), static_cast<size_t>(encoded.size()));
        // The std::string above is a separate copy, so this buffer can be blanked before the store
        // is called.
        encoded.fill('\0');
        const bool ok = native::write_credential(utf8(service), utf8(user), bytes) ==
                        native::CredentialStatus::Ok;
        // Runs after the store call has returned, whether it succeeded or not.
        wipe(bytes);
        return ok;
    }

    RemoveStatus remove(const QString& service, const QString& user) override {
        switch (native::delete_credential(utf8(service), utf8(user))) {
        case native::CredentialStatus::Ok:
            return RemoveStatus::Removed;
        case native::CredentialStatus::NotFound:
            return RemoveStatus::NoEntry;
        case native::CredentialStatus::Failed:
            break;
        }
        return RemoveStatus::Failure;
    }
};

} // namespace

std::shared_ptr<CredentialBackend> make_default_credential_backend() {
    return std::make_shared<PlatformCredentialBackend>();
}
