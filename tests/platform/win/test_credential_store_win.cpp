#include "app/platform/native.h"
#include "app/platform/win/credential_store_win.h"
#include "app/platform/win/text_win.h"
#include "win_check.h"

// clang-format off
#include <windows.h>
#include <wincred.h> // needs the types of windows.h
// clang-format on

using native::CredentialStatus;

namespace {

// A name of its own per run, so no earlier run's entry can answer for this one.
std::string run_service() {
    return "Varzano.WinLayerTest." + std::to_string(GetCurrentProcessId()) + "." +
           std::to_string(GetTickCount64());
}

void round_trip(const std::string& service, const std::string& user) {
    // Nothing is there before the first write.
    WIN_CHECK(native::read_credential(service, user).status == CredentialStatus::NotFound);

    const std::string first = R"({"token": "abc", "saved_at": "x", "expires_in": 0})";
    WIN_CHECK(native::write_credential(service, user, first) == CredentialStatus::Ok);
    native::CredentialRead read = native::read_credential(service, user);
    WIN_CHECK(read.status == CredentialStatus::Ok);
    WIN_CHECK_TEXT(read.secret, first);

    // A second write replaces the one entry.
    WIN_CHECK(native::write_credential(service, user, "bare-token-2") == CredentialStatus::Ok);
    WIN_CHECK_TEXT(native::read_credential(service, user).secret, "bare-token-2");

    // Another user name under the same service is another entry.
    WIN_CHECK(native::read_credential(service, user + "-else").status ==
              CredentialStatus::NotFound);

    // The blob carries UTF-8 bytes unchanged, beyond the basic plane too.
    const std::string non_ascii = "\xD8\xAA\xD9\x88\xDA\xA9\xD9\x86-\xE2\x82\xAC-\xF0\x9F\x98\x80";
    WIN_CHECK(native::write_credential(service, user, non_ascii) == CredentialStatus::Ok);
    WIN_CHECK_TEXT(native::read_credential(service, user).secret, non_ascii);

    // Deleting twice: the second one finds nothing (ERROR_NOT_FOUND), which
    // is not a failure.
    WIN_CHECK(native::delete_credential(service, user) == CredentialStatus::Ok);
    WIN_CHECK(native::delete_credential(service, user) == CredentialStatus::NotFound);
    const native::CredentialRead gone = native::read_credential(service, user);
    WIN_CHECK(gone.status == CredentialStatus::NotFound);
    WIN_CHECK(gone.secret.empty());
}

// The entry as other tools see it in the credential manager.
void entry_layout(const std::string& service) {
    WIN_CHECK(win::credential_target_name(L"Varzano.Windows", L"mobile-api-token") ==
              L"Varzano.Windows/mobile-api-token");
    const std::string user = "mobile-api-token";
    WIN_CHECK(native::write_credential(service, user, "laid-out") == CredentialStatus::Ok);
    const std::wstring target = win::widen(service) + L"/" + win::widen(user);
    PCREDENTIALW cred = nullptr;
    WIN_CHECK(CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &cred));
    if (cred != nullptr) {
        WIN_CHECK(std::wstring(cred->UserName) == L"mobile-api-token");
        WIN_CHECK(cred->Persist == CRED_PERSIST_LOCAL_MACHINE);
        WIN_CHECK(cred->CredentialBlobSize == 8);
        CredFree(cred);
    }
    WIN_CHECK(native::delete_credential(service, user) == CredentialStatus::Ok);
}

void oversized_secret_is_refused(const std::string& service) {
    // Larger than a credential blob may hold: refused, not cut short.
    const std::string oversized(CRED_MAX_CREDENTIAL_BLOB_SIZE + 1, 'x');
    WIN_CHECK(native::write_credential(service, "big", oversized) == CredentialStatus::Failed);
    WIN_CHECK(native::read_credential(service, "big").status == CredentialStatus::NotFound);
    const std::string largest(CRED_MAX_CREDENTIAL_BLOB_SIZE, 'y');
    WIN_CHECK(native::write_credential(service, "big", largest) == CredentialStatus::Ok);
    WIN_CHECK(native::read_credential(service, "big").secret == largest);
    WIN_CHECK(native::delete_credential(service, "big") == CredentialStatus::Ok);
}

} // namespace

int wmain() {
    const std::string service = run_service();
    round_trip(service, "mobile-api-token");
    // Service and user names outside ASCII reach their own entry too.
    round_trip(service + ".\xD8\xAA\xD8\xB3\xD8\xAA", "\xDA\xA9\xD8\xA7\xD8\xB1\xD8\xA8\xD8\xB1");
    entry_layout(service);
    oversized_secret_is_refused(service);
    WIN_CHECK_TEXT(native::CREDENTIAL_STORE_UNAVAILABLE,
                   "Windows secure credential storage is unavailable.");
    return win_check_summary("credential_store_win");
}
