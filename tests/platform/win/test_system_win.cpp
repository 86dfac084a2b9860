/*
 * Checks how Windows version numbers become release names, then what the running system reports
 * about itself. Under Wine the parent writes a version name into the registry, starts its own
 * program again with `--expect`, and the child compares its facts with that release. The version
 * is thus set before the process that reads it starts, and the child's exit code carries the
 * result back. On Windows itself the facts only have to be non-empty.
 */
#include "app/platform/native.h"
#include "app/platform/win/system_win.h"
#include "app/platform/win/text_win.h"
#include "win_check.h"

#include <cstring>

namespace {

void release_names() {
    struct Case {
        unsigned long major, minor, build;
        const char* release;
    };
    // Windows 10 and 11 share 10.0, so the build decides: 21999 still gives "10", 22000 gives
    // "11". An unlisted pair such as 6.4 gives an empty text.
    const Case cases[] = {
        {10, 0, 19045, "10"}, {10, 0, 21999, "10"}, {10, 0, 22000, "11"}, {10, 0, 22631, "11"},
        {6, 3, 9600, "8.1"},  {6, 2, 9200, "8"},    {6, 1, 7601, "7"},    {6, 0, 6002, "Vista"},
        {6, 4, 9800, ""},     {5, 1, 2600, ""},     {0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        WIN_CHECK_TEXT(win::release_name(c.major, c.minor, c.build), c.release);
    }
}

// In a second process: what this system reports, against what is expected.
int child_check(const std::string& expected_release) {
    const native::SystemFacts facts = native::system_facts();
    std::printf("  reported: host \"%s\", release \"%s\"\n", facts.host_name.c_str(),
                facts.release.c_str());
    WIN_CHECK_TEXT(facts.release, expected_release);
    WIN_CHECK(!facts.host_name.empty());
    // The script passes the name the machine has outside Wine.
    if (const std::string host = env_text("WIN_LAYER_HOST"); !host.empty()) {
        WIN_CHECK_TEXT(facts.host_name, host);
    }
    return win_check_summary("  system_win child");
}

// Wine reports the Windows version its registry names for a program.
bool set_wine_version(const wchar_t* version) {
    std::wstring exe = own_path();
    // The registry key takes the bare file name. Without a separator, npos + 1 wraps to 0 and the
    // whole text stays.
    exe = exe.substr(exe.find_last_of(L"\\/") + 1);
    const std::wstring key = L"Software\\Wine\\AppDefaults\\" + exe;
    if (version == nullptr) {
        return RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str()) == ERROR_SUCCESS;
    }
    HKEY h = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // The size is in bytes and includes the final null: "win7" gives (4 + 1) * 2 = 10.
    const DWORD bytes = static_cast<DWORD>((std::wcslen(version) + 1) * sizeof(wchar_t));
    const bool ok = RegSetValueExW(h, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                                   bytes) == ERROR_SUCCESS;
    RegCloseKey(h);
    return ok;
}

void facts_of_running_systems() {
    if (!under_wine()) {
        const native::SystemFacts facts = native::system_facts();
        WIN_CHECK(!facts.release.empty());
        WIN_CHECK(!facts.host_name.empty());
        return;
    }
    struct Case {
        const wchar_t* wine_version;
        const wchar_t* release;
    };
    const Case cases[] = {{L"win7", L"7"}, {L"win81", L"8.1"}, {L"win10", L"10"}};
    for (const Case& c : cases) {
        std::printf("as %ls:\n", c.wine_version);
        // Flushed so that this heading comes out before the child's own lines.
        std::fflush(stdout);
        WIN_CHECK(set_wine_version(c.wine_version));
        WIN_CHECK(run_self(std::wstring(L"--expect ") + c.release) == 0);
    }
    // Removes the override, which would otherwise outlive this run.
    WIN_CHECK(set_wine_version(nullptr));
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wcscmp(argv[1], L"--expect") == 0) {
        return child_check(win::narrow(argv[2]));
    }
    release_names();
    facts_of_running_systems();
    return win_check_summary("system_win");
}
