#include "app/platform/win/credential_store_win.h"
#include "win_check.h"

#include <string>

// clang-format off
#include <windows.h>
#include <wincred.h> // needs the types of windows.h
// clang-format on

using win::CredentialStatus;

namespace {
// A name of its own per run, so no earlier run's entry can answer for this one.
std::wstring run_service() {
    return L"Varzano.WinLayerTest." + std::to_wstring(GetCurrentProcessId()) + L"." +
           std::to_wstring(GetTickCount64());
}
} // namespace

int wmain() {
    const std::wstring service = run_service();
    const std::wstring user = L"mobile-api-token";

    WIN_CHECK(win::credential_target_name(L"Varzano.Windows", user) ==
              L"Varzano.Windows/mobile-api-token");

    // Nothing is there before the first write.
    WIN_CHECK(win::read_credential(service, user).status == CredentialStatus::NotFound);

    const std::string first = R"({"token": "abc", "saved_at": "x", "expires_in": 0})";
    WIN_CHECK(win::write_credential(service, user, first).status == CredentialStatus::Ok);
    win::CredentialRead read = win::read_credential(service, user);
    WIN_CHECK(read.status == CredentialStatus::Ok);
    WIN_CHECK(read.secret == first);

    // A second write replaces the one entry.
    const std::string second = "bare-token-2";
    WIN_CHECK(win::write_credential(service, user, second).status == CredentialStatus::Ok);
    read = win::read_credential(service, user);
    WIN_CHECK(read.status == CredentialStatus::Ok);
    WIN_CHECK(read.secret == second);

    // Another user name under the same service is another entry.
    WIN_CHECK(win::read_credential(service, L"someone-else").status == CredentialStatus::NotFound);

    // The blob carries UTF-8 bytes unchanged, beyond the basic plane too.
    const std::string non_ascii = "\xD8\xAA\xD9\x88\xDA\xA9\xD9\x86-\xE2\x82\xAC-\xF0\x9F\x98\x80";
    WIN_CHECK(win::write_credential(service, user, non_ascii).status == CredentialStatus::Ok);
    read = win::read_credential(service, user);
    WIN_CHECK(read.status == CredentialStatus::Ok);
    WIN_CHECK(read.secret == non_ascii);

    WIN_CHECK(win::delete_credential(service, user).status == CredentialStatus::Ok);
    const win::CredentialResult again = win::delete_credential(service, user);
    WIN_CHECK(again.status == CredentialStatus::NotFound);
    WIN_CHECK(again.error == win::ERROR_NOT_FOUND_CODE);
    const win::CredentialRead gone = win::read_credential(service, user);
    WIN_CHECK(gone.status == CredentialStatus::NotFound);
    WIN_CHECK(gone.secret.empty());

    // A secret larger than a credential blob may hold is refused, not truncated.
    const std::string oversized(CRED_MAX_CREDENTIAL_BLOB_SIZE + 1, 'x');
    WIN_CHECK(win::write_credential(service, user, oversized).status == CredentialStatus::Failed);
    WIN_CHECK(win::read_credential(service, user).status == CredentialStatus::NotFound);

    return win_check_summary("credential_store_win");
}
