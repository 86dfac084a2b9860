#include "app/platform/native.h"
#include "app/platform/win/single_instance_win.h"
#include "app/platform/win/text_win.h"
#include "win_check.h"

#include <cstring>
#include <shobjidl.h>

namespace {

// Shaped like the client's, but of this run only.
const std::string MUTEX_NAME =
    "Local\\VarzanoWinLayerTest_" + std::to_string(GetCurrentProcessId());
const std::string MAIN_TITLE = "Varzano";
const std::string SIGN_IN_TITLE = "\xD9\x88\xD8\xB1\xD8\xB2\xD8\xA7\xD9\x86\xD9\x88"; // ورزانو
const std::vector<std::string> TITLES{MAIN_TITLE, SIGN_IN_TITLE};
constexpr int CHILD_SAW_RUNNING = 3;
constexpr int CHILD_SAW_NONE = 4;

// In a second process: does the marker say another instance runs?
int child_probe(const std::string& name) {
    return native::open_instance_marker(name, {})->already_running() ? CHILD_SAW_RUNNING
                                                                     : CHILD_SAW_NONE;
}

void marker_marks_one_instance() {
    std::unique_ptr<native::InstanceMarker> first = native::open_instance_marker(MUTEX_NAME, {});
    WIN_CHECK(!first->already_running());
    WIN_CHECK(first->is_open());

    // A second handle to the same name is how a second start notices the first,
    // in this process as in another one.
    WIN_CHECK(native::open_instance_marker(MUTEX_NAME, {})->already_running());
    WIN_CHECK(run_self(L"--probe " + win::widen(MUTEX_NAME)) == CHILD_SAW_RUNNING);

    first->close();
    first->close(); // a second close does nothing
    WIN_CHECK(!first->is_open());

    // Once every handle is closed the name is free again.
    WIN_CHECK(run_self(L"--probe " + win::widen(MUTEX_NAME)) == CHILD_SAW_NONE);
    WIN_CHECK(!native::open_instance_marker(MUTEX_NAME, {})->already_running());
}

void marker_that_cannot_be_made_throws() {
    // The name is taken by an object of another kind.
    const std::string name = MUTEX_NAME + "_event";
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, win::widen(name).c_str());
    WIN_CHECK(event != nullptr);
    std::string error;
    try {
        native::open_instance_marker(name, {});
    } catch (const native::InstanceError& e) {
        error = e.what();
    }
    WIN_CHECK_TEXT(error, "CreateMutexW failed with Windows error 6");
    CloseHandle(event);
}

void shown_titles() {
    struct Case {
        std::wstring title;
        std::wstring display_name;
        std::wstring shown;
    };
    const Case cases[] = {
        {L"\x0648\x0631\x0632\x0627\x0646\x0648", L"Varzano",
         L"\x0648\x0631\x0632\x0627\x0646\x0648 - Varzano"},
        {L"Varzano", L"Varzano", L"Varzano"},
        {L"Settings - Varzano", L"Varzano", L"Settings - Varzano"},
        {L"Varzano", L"", L"Varzano"},
        {L"", L"Varzano", L"Varzano"},
    };
    for (const Case& c : cases) {
        WIN_CHECK(win::shown_window_title(c.title, c.display_name) == c.shown);
    }
}

HWND make_window(const std::string& title) {
    static const wchar_t* const CLASS_NAME = L"VarzanoWinLayerTestWindow";
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = CLASS_NAME;
        return RegisterClassW(&wc) != 0;
    }();
    if (!registered) {
        return nullptr;
    }
    return CreateWindowExW(0, CLASS_NAME, win::widen(title).c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 320,
                           200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void activation_by_title() {
    // Near misses are not the client's windows.
    HWND near_main = make_window(MAIN_TITLE + " 2");
    HWND near_sign_in = make_window("x" + SIGN_IN_TITLE);
    WIN_CHECK(near_main != nullptr && near_sign_in != nullptr);
    WIN_CHECK(!native::activate_running_instance(MUTEX_NAME, TITLES, "Varzano"));

    // The sign-in window as Windows shows it, minimised: restored and in front.
    HWND sign_in = make_window(SIGN_IN_TITLE + " - Varzano");
    WIN_CHECK(sign_in != nullptr);
    ShowWindow(sign_in, SW_SHOWMINIMIZED);
    WIN_CHECK(IsIconic(sign_in));
    WIN_CHECK(native::activate_running_instance(MUTEX_NAME, TITLES, "Varzano"));
    WIN_CHECK(!IsIconic(sign_in));
    WIN_CHECK(IsWindowVisible(sign_in));
    WIN_CHECK(GetForegroundWindow() == sign_in);

    // The first title wins: a hidden main window is shown, the other left alone.
    ShowWindow(sign_in, SW_SHOWMINIMIZED);
    HWND main = make_window(MAIN_TITLE);
    WIN_CHECK(main != nullptr && !IsWindowVisible(main));
    WIN_CHECK(native::activate_running_instance(MUTEX_NAME, TITLES, "Varzano"));
    WIN_CHECK(IsWindowVisible(main));
    WIN_CHECK(GetForegroundWindow() == main);
    WIN_CHECK(IsIconic(sign_in));

    for (HWND w : {near_main, near_sign_in, sign_in, main}) {
        DestroyWindow(w);
    }
}

void taskbar_identity() {
    WIN_CHECK(native::set_app_user_model_id("Varzano"));
    // Wine does not keep the identity; Windows gives it back.
    using Get = HRESULT(WINAPI*)(PWSTR*);
    const auto get = reinterpret_cast<Get>(reinterpret_cast<void*>(GetProcAddress(
        GetModuleHandleW(L"shell32.dll"), "GetCurrentProcessExplicitAppUserModelID")));
    PWSTR id = nullptr;
    if (get != nullptr && SUCCEEDED(get(&id)) && id != nullptr) {
        WIN_CHECK(std::wstring(id) == L"Varzano");
        CoTaskMemFree(id);
    } else {
        std::printf("note: the identity cannot be read back here\n");
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wcscmp(argv[1], L"--probe") == 0) {
        return child_probe(win::narrow(argv[2]));
    }
    marker_marks_one_instance();
    marker_that_cannot_be_made_throws();
    shown_titles();
    if (env_text("WIN_LAYER_NO_DISPLAY").empty()) {
        activation_by_title();
    } else {
        std::printf("note: no display, so no windows to activate\n");
    }
    taskbar_identity();
    return win_check_summary("single_instance_win");
}
