/*
 * Marks the running instance with a named mutex and raises its window from the later process. The
 * mutex is created unowned, and only whether its name already existed counts.
 * activate_running_instance() then looks windows up by title through find_window(), which tries
 * the bare title before the one with the display name added. The taskbar identity is set through a
 * shell function found at run time.
 */
#include "app/platform/win/single_instance_win.h"

#include "app/platform/native.h"
#include "app/platform/win/text_win.h"

#include <windows.h>

namespace win {

// With the display name "Varzano", the title "Main" becomes "Main - Varzano", "Varzano" stays as
// it is and an empty title becomes "Varzano". The length test comes first so that the subtraction
// cannot wrap below zero.
std::wstring shown_window_title(const std::wstring& title, const std::wstring& display_name) {
    const bool ends_with_name =
        title.size() >= display_name.size() &&
        title.compare(title.size() - display_name.size(), display_name.size(), display_name) == 0;
    if (display_name.empty() || ends_with_name) {
        return title;
    }
    return title.empty() ? display_name : title + L" - " + display_name;
}

namespace {

// A later start gets a valid handle too, so is_open() is true for it as well, and the name lives
// until the last handle to it is closed.
class NamedMutexMarker : public native::InstanceMarker {
public:
    NamedMutexMarker(HANDLE handle, bool already_running)
        : handle_(handle)
        , already_running_(already_running) {}
    ~NamedMutexMarker() override { close(); }
    // A copy would close the same handle a second time.
    NamedMutexMarker(const NamedMutexMarker&) = delete;
    NamedMutexMarker& operator=(const NamedMutexMarker&) = delete;

    bool already_running() const override { return already_running_; }
    bool is_open() const override { return handle_ != nullptr; }
    void close() override {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
            handle_ = nullptr;
        }
    }

private:
    HANDLE handle_;
    bool already_running_;
};

HWND find_window(const std::wstring& title, const std::wstring& display_name) {
    if (HWND hwnd = FindWindowW(nullptr, title.c_str())) {
        return hwnd;
    }
    const std::wstring shown = shown_window_title(title, display_name);
    return shown == title ? nullptr : FindWindowW(nullptr, shown.c_str());
}

} // namespace
} // namespace win

namespace native {

bool set_app_user_model_id(const std::string& id) {
    // Looked up at run time so a system without the export still starts.
    using Fn = HRESULT(WINAPI*)(PCWSTR);
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    if (shell == nullptr) {
        shell = LoadLibraryW(L"shell32.dll");
    }
    if (shell == nullptr) {
        return false;
    }
    const auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(shell, "SetCurrentProcessExplicitAppUserModelID")));
    return fn != nullptr && SUCCEEDED(fn(win::widen(id).c_str()));
}

std::unique_ptr<InstanceMarker> open_instance_marker(const std::string& name,
                                                     std::function<void()> on_activation_request) {
    // A later start raises this instance's window itself; no request comes.
    (void)on_activation_request;
    // Cleared so that an old error code cannot pass for an existing mutex.
    SetLastError(0);
    HANDLE handle = CreateMutexW(nullptr, FALSE, win::widen(name).c_str());
    const DWORD error = GetLastError();
    if (handle == nullptr) {
        throw InstanceError("CreateMutexW failed with Windows error " + std::to_string(error));
    }
    return std::make_unique<win::NamedMutexMarker>(handle, error == win::ERROR_ALREADY_EXISTS_CODE);
}

bool activate_running_instance(const std::string& name, const std::vector<std::string>& titles,
                               const std::string& display_name) {
    (void)name;
    const std::wstring suffix = win::widen(display_name);
    for (const std::string& title : titles) {
        HWND hwnd = win::find_window(win::widen(title), suffix);
        if (hwnd == nullptr) {
            continue;
        }
        // SW_RESTORE is kept for a minimized window, since it would also shrink a maximized one.
        ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOW);
        SetForegroundWindow(hwnd);
        return true;
    }
    return false;
}

} // namespace native
