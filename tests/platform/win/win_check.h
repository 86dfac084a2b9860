/*
 * Counts passed and failed checks, prints each failure with its file and line, and turns the
 * totals into an exit code. A failed check does not end the test, so a test's main returns
 * win_check_summary as its last step. A program started through run_self has counters of its own,
 * and only its exit code reaches the parent.
 */
#pragma once

// A tiny check harness for the Win32 layer's tests, which run under Wine
// without Qt.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

// Inline variables, so all sources of one program that include this header share the same
// counters.
inline int g_failures = 0;
inline int g_passes = 0;

// The do/while wrapper makes the macro a single statement that takes a semicolon, so it also works
// in an unbraced if/else.
#define WIN_CHECK(cond)                                                                            \
    do {                                                                                           \
        if (cond) {                                                                                \
            ++g_passes;                                                                            \
        } else {                                                                                   \
            ++g_failures;                                                                          \
            std::printf("FAIL %s:%d: %s\n", __FILE__, __LINE__, #cond);                            \
        }                                                                                          \
    } while (0)

// Compares texts and shows both when they differ.
#define WIN_CHECK_TEXT(actual, expected)                                                           \
    do {                                                                                           \
        const std::string win_check_a = (actual);                                                  \
        const std::string win_check_e = (expected);                                                \
        if (win_check_a == win_check_e) {                                                          \
            ++g_passes;                                                                            \
        } else {                                                                                   \
            ++g_failures;                                                                          \
            std::printf("FAIL %s:%d: %s is \"%s\", expected \"%s\"\n", __FILE__, __LINE__,         \
                        #actual, win_check_a.c_str(), win_check_e.c_str());                        \
        }                                                                                          \
    } while (0)

inline int win_check_summary(const char* name) {
    std::printf("%s: %d passed, %d failed\n", name, g_passes, g_failures);
    return g_failures == 0 ? 0 : 1;
}

inline std::wstring own_path() {
    // The call returns the length without the final null, so the resize cuts the unused tail. A
    // failure returns 0 and leaves an empty path.
    std::wstring path(MAX_PATH, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n);
    return path;
}

// Runs this program again with `args` and returns its exit code (-1 when it
// could not be started).
inline int run_self(const std::wstring& args) {
    // The quotes keep a path with blanks in one argument. The string is not const because
    // CreateProcessW may write into the command line it gets.
    std::wstring command = L"\"" + own_path() + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        return -1;
    }
    // The exit code is final only once the process has ended; before that the call below would
    // report it as still active.
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    // Both handles belong to the caller, and closing one does not close the other.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    std::fflush(stdout);
    return static_cast<int>(code);
}

// Whether this runs under Wine rather than on Windows itself.
inline bool under_wine() {
    // Wine's ntdll exports this function and the one in Windows does not.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// An unset variable and an empty one both give an empty text, so callers need only test for that.
inline std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}
