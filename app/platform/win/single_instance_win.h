#pragma once

// Qt-free Win32 calls for the single-instance guard: a named mutex whose
// existence marks the running instance, and bringing that instance's window
// to the front.

#include <string>
#include <vector>

namespace win {

inline constexpr unsigned long ERROR_ALREADY_EXISTS_CODE = 183;

struct NamedMutex {
    void* handle = nullptr; // null when creation failed
    unsigned long last_error = 0;
};

// CreateMutexW with no security attributes and no initial owner; the thread's
// last-error value is reset first and read right after the call.
NamedMutex create_named_mutex(const std::wstring& name);

// CloseHandle; a null handle is ignored.
void close_handle(void* handle);

// For the first title that names a top-level window: restore it when
// minimised, else show it, then bring it to the foreground. Returns whether a
// window was found.
bool activate_window_by_titles(const std::vector<std::wstring>& titles);

// SetCurrentProcessExplicitAppUserModelID.
void set_app_user_model_id(const std::wstring& id);

} // namespace win
