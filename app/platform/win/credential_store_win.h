#pragma once

// Qt-free access to one generic credential of the Windows credential manager.
// The entry's target name is "<service>/<user>" (for the client
// "Varzano.Windows/mobile-api-token"), its user name is <user>, it persists
// for this Windows account on this machine, and its blob holds the secret's
// UTF-8 bytes. The same service and user therefore always reach the same entry.

#include <string>

namespace win {

inline constexpr unsigned long ERROR_NOT_FOUND_CODE = 1168;

enum class CredentialStatus { Ok, NotFound, Failed };

struct CredentialRead {
    CredentialStatus status = CredentialStatus::Failed;
    std::string secret; // UTF-8 bytes, when Ok
    unsigned long error = 0;
};

struct CredentialResult {
    CredentialStatus status = CredentialStatus::Failed;
    unsigned long error = 0;
};

std::wstring credential_target_name(const std::wstring& service, const std::wstring& user);

// CredReadW; a missing entry is NotFound, any other failure Failed.
CredentialRead read_credential(const std::wstring& service, const std::wstring& user);
// CredWriteW, creating or replacing the entry.
CredentialResult write_credential(const std::wstring& service, const std::wstring& user,
                                  const std::string& secret_utf8);
// CredDeleteW; a missing entry is NotFound, any other failure Failed.
CredentialResult delete_credential(const std::wstring& service, const std::wstring& user);

} // namespace win
