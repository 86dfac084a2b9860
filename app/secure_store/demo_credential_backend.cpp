/*
 * Implements the credential store as a single optional string behind a mutex. Service and user
 * names are ignored, so every pair shares that entry, which starts filled and stays empty after
 * remove until the next write.
 */
#include "app/secure_store/demo_credential_backend.h"

#include "app/data/demo/demo_data.h"

#include <mutex>
#include <optional>

namespace {

class DemoCredentialBackend : public CredentialBackend {
public:
    ReadResult read(const QString&, const QString&) override {
        std::lock_guard lock(mutex_);
        if (!secret_) {
            return {ReadStatus::NoEntry, {}};
        }
        return {ReadStatus::Found, *secret_};
    }

    bool write(const QString&, const QString&, const QString& secret) override {
        std::lock_guard lock(mutex_);
        secret_ = secret;
        return true;
    }

    RemoveStatus remove(const QString&, const QString&) override {
        std::lock_guard lock(mutex_);
        // Noted before the reset, which would otherwise make every removal report NoEntry.
        const bool held = secret_.has_value();
        secret_.reset();
        return held ? RemoveStatus::Removed : RemoveStatus::NoEntry;
    }

private:
    std::mutex mutex_;
    std::optional<QString> secret_ = QString::fromLatin1(DEMO_TOKEN);
};

} // namespace

std::shared_ptr<CredentialBackend> make_demo_credential_backend() {
    return std::make_shared<DemoCredentialBackend>();
}
