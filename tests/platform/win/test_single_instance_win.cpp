#include "app/platform/win/single_instance_win.h"
#include "win_check.h"

int wmain() {
    const std::wstring name = L"Local\\VarzanoDesktop_6D5A6E7F_91D9_4B35_9804_34FEAEB9D21A";

    const win::NamedMutex first = win::create_named_mutex(name);
    WIN_CHECK(first.handle != nullptr);
    WIN_CHECK(first.last_error == 0);

    // A second handle to the same name is how a second start notices the first.
    const win::NamedMutex second = win::create_named_mutex(name);
    WIN_CHECK(second.handle != nullptr);
    WIN_CHECK(second.last_error == win::ERROR_ALREADY_EXISTS_CODE);
    win::close_handle(second.handle);

    // Once every handle is closed the name is free again.
    win::close_handle(first.handle);
    const win::NamedMutex again = win::create_named_mutex(name);
    WIN_CHECK(again.handle != nullptr);
    WIN_CHECK(again.last_error == 0);
    win::close_handle(again.handle);
    win::close_handle(nullptr);

    // No window carries these titles here: nothing happens.
    WIN_CHECK(
        !win::activate_window_by_titles({L"Varzano", L"\x0648\x0631\x0632\x0627\x0646\x0648"}));

    win::set_app_user_model_id(L"Varzano");
    return win_check_summary("single_instance_win");
}
