// The one place that decides which credential store the running client uses.
// Test-only backends live in tests/support and are not part of the app library.

#include "app/secure_store/credential_backend.h"

#if defined(_WIN32)
#include "app/platform/win_credential_backend.h"
#elif defined(VARZANO_HAVE_LIBSECRET)
#include "app/platform/libsecret/libsecret_credential_backend.h"
#endif

namespace {
// Without a credential store the token is not kept at all.
class UnavailableCredentialBackend : public CredentialBackend {
public:
    ReadResult read(const QString&, const QString&) override { return {ReadStatus::Failure, {}}; }
    bool write(const QString&, const QString&, const QString&) override { return false; }
    RemoveStatus remove(const QString&, const QString&) override { return RemoveStatus::Failure; }
};
} // namespace

std::shared_ptr<CredentialBackend> make_default_credential_backend() {
#if defined(_WIN32)
    return std::make_shared<WinCredentialBackend>();
#elif defined(VARZANO_HAVE_LIBSECRET)
    return std::make_shared<LibsecretCredentialBackend>();
#else
    return std::make_shared<UnavailableCredentialBackend>();
#endif
}
