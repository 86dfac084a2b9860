#include "app/platform/win/credential_store_win.h"

// clang-format off
#include <windows.h>
#include <wincred.h> // needs the types of windows.h
// clang-format on

namespace win {

std::wstring credential_target_name(const std::wstring& service, const std::wstring& user) {
    return service + L"/" + user;
}

CredentialRead read_credential(const std::wstring& service, const std::wstring& user) {
    CredentialRead result;
    const std::wstring target = credential_target_name(service, user);
    PCREDENTIALW cred = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &cred)) {
        result.error = GetLastError();
        result.status =
            result.error == ERROR_NOT_FOUND ? CredentialStatus::NotFound : CredentialStatus::Failed;
        return result;
    }
    if (cred->CredentialBlob != nullptr && cred->CredentialBlobSize > 0) {
        result.secret.assign(reinterpret_cast<const char*>(cred->CredentialBlob),
                             cred->CredentialBlobSize);
    }
    // The copy in our memory is all we keep; wipe the API's before freeing it.
    if (cred->CredentialBlob != nullptr) {
        SecureZeroMemory(cred->CredentialBlob, cred->CredentialBlobSize);
    }
    CredFree(cred);
    result.status = CredentialStatus::Ok;
    return result;
}

CredentialResult write_credential(const std::wstring& service, const std::wstring& user,
                                  const std::string& secret_utf8) {
    CredentialResult result;
    if (secret_utf8.size() > CRED_MAX_CREDENTIAL_BLOB_SIZE) {
        result.error = ERROR_INVALID_PARAMETER;
        return result;
    }
    std::wstring target = credential_target_name(service, user);
    std::wstring user_name = user;
    CREDENTIALW cred{};
    cred.Type = CRED_TYPE_GENERIC;
    cred.TargetName = target.data();
    cred.UserName = user_name.data();
    cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
    cred.CredentialBlobSize = static_cast<DWORD>(secret_utf8.size());
    cred.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(secret_utf8.data()));
    if (!CredWriteW(&cred, 0)) {
        result.error = GetLastError();
        return result;
    }
    result.status = CredentialStatus::Ok;
    return result;
}

CredentialResult delete_credential(const std::wstring& service, const std::wstring& user) {
    CredentialResult result;
    const std::wstring target = credential_target_name(service, user);
    if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0)) {
        result.error = GetLastError();
        result.status =
            result.error == ERROR_NOT_FOUND ? CredentialStatus::NotFound : CredentialStatus::Failed;
        return result;
    }
    result.status = CredentialStatus::Ok;
    return result;
}

} // namespace win
