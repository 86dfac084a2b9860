/*
 * Stores, reads and deletes secrets as generic credentials through the Win32 Cred functions. All
 * three operations build the entry's name with target_of(), so the same service and user address
 * the same entry. Secrets pass through as raw bytes, while names are widened to UTF-16. A failed
 * read or delete turns the thread's last error into a status.
 */
#include "app/platform/win/credential_store_win.h"

#include "app/platform/native.h"
#include "app/platform/win/text_win.h"

// clang-format off
#include <windows.h>
#include <wincred.h> // needs the types of windows.h
// clang-format on

namespace win {

std::wstring credential_target_name(const std::wstring& service, const std::wstring& user) {
    return service + L"/" + user;
}

namespace {
std::wstring target_of(const std::string& service, const std::string& user) {
    return credential_target_name(widen(service), widen(user));
}

// Must run directly after the failed call, because another API call in between may overwrite the
// last error.
native::CredentialStatus failure_status() {
    return GetLastError() == ERROR_NOT_FOUND ? native::CredentialStatus::NotFound
                                             : native::CredentialStatus::Failed;
}
} // namespace

} // namespace win

namespace native {

const char CREDENTIAL_STORE_UNAVAILABLE[] = "Windows secure credential storage is unavailable.";

CredentialRead read_credential(const std::string& service, const std::string& user) {
    const std::wstring target = win::target_of(service, user);
    PCREDENTIALW cred = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &cred)) {
        return {win::failure_status(), {}};
    }
    CredentialRead result{CredentialStatus::Ok, {}};
    // An entry with an empty blob is still Ok, with an empty secret.
    if (cred->CredentialBlob != nullptr && cred->CredentialBlobSize > 0) {
        result.secret.assign(reinterpret_cast<const char*>(cred->CredentialBlob),
                             cred->CredentialBlobSize);
        // The copy in our memory is all we keep; wipe the API's before freeing it.
        SecureZeroMemory(cred->CredentialBlob, cred->CredentialBlobSize);
    }
    CredFree(cred);
    return result;
}

CredentialStatus write_credential(const std::string& service, const std::string& user,
                                  const std::string& secret) {
    // Refused rather than cut short.
    if (secret.size() > CRED_MAX_CREDENTIAL_BLOB_SIZE) {
        return CredentialStatus::Failed;
    }
    // Named locals, because the structure holds only pointers into them and they must live until
    // CredWriteW returns.
    std::wstring target = win::target_of(service, user);
    std::wstring user_name = win::widen(user);
    CREDENTIALW cred{};
    cred.Type = CRED_TYPE_GENERIC;
    cred.TargetName = target.data();
    cred.UserName = user_name.data();
    cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
    cred.CredentialBlobSize = static_cast<DWORD>(secret.size());
    cred.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(secret.data()));
    // With flags 0 an existing entry of this name and type is replaced, blob included.
    return CredWriteW(&cred, 0) ? CredentialStatus::Ok : CredentialStatus::Failed;
}

CredentialStatus delete_credential(const std::string& service, const std::string& user) {
    const std::wstring target = win::target_of(service, user);
    if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) {
        return win::failure_status();
    }
    return CredentialStatus::Ok;
}

} // namespace native
