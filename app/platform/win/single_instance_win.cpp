#include "single_instance_win.h"

#include <windows.h>

namespace win {

NamedMutex create_named_mutex(const std::wstring& name) {
    SetLastError(0);
    HANDLE h = CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = GetLastError();
    return NamedMutex{h, static_cast<unsigned long>(error)};
}

void close_handle(void* handle) {
    if (handle != nullptr) {
        CloseHandle(static_cast<HANDLE>(handle));
    }
}

bool activate_window_by_titles(const std::vector<std::wstring>& titles) {
    for (const std::wstring& title : titles) {
        HWND hwnd = FindWindowW(nullptr, title.c_str());
        if (hwnd == nullptr) {
            continue;
        }
        ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOW);
        SetForegroundWindow(hwnd);
        return true;
    }
    return false;
}

void set_app_user_model_id(const std::wstring& id) {
    // Loaded at run time so older systems without the export still start.
    using Fn = HRESULT(WINAPI*)(PCWSTR);
    if (HMODULE shell = LoadLibraryW(L"shell32.dll")) {
        auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(
            GetProcAddress(shell, "SetCurrentProcessExplicitAppUserModelID")));
        if (fn != nullptr) {
            fn(id.c_str());
        }
    }
}

} // namespace win
