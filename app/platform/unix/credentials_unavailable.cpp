// Built when the platform offers no credential store: every call fails, so
// the client keeps working without a saved session rather than keeping the
// token anywhere else.

#include "app/platform/native.h"

namespace native {

const char CREDENTIAL_STORE_UNAVAILABLE[] = "Secure credential storage is unavailable.";

CredentialRead read_credential(const std::string&, const std::string&) {
    return {CredentialStatus::Failed, {}};
}

CredentialStatus write_credential(const std::string&, const std::string&, const std::string&) {
    return CredentialStatus::Failed;
}

CredentialStatus delete_credential(const std::string&, const std::string&) {
    return CredentialStatus::Failed;
}

} // namespace native
