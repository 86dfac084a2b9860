/*
 * Reads the host name and the Windows version and turns them into the two texts of SystemFacts. A
 * lookup that fails yields an empty text: os_version() falls back to zeros, which release_name()
 * maps to nothing.
 */
#include "app/platform/win/system_win.h"

#include "app/platform/native.h"
#include "app/platform/win/text_win.h"

#include <windows.h>

namespace win {

// The build is tested first because major version 10 covers both releases: 10.0 build 22631 gives
// "11", 10.0 build 19045 gives "10".
std::string release_name(unsigned long major, unsigned long minor, unsigned long build) {
    if (build >= FIRST_WINDOWS_11_BUILD) {
        return "11";
    }
    if (major == 6) {
        switch (minor) {
        case 0:
            return "Vista";
        case 1:
            return "7";
        case 2:
            return "8";
        case 3:
            return "8.1";
        default:
            return {};
        }
    }
    return major >= 10 ? std::to_string(major) : std::string();
}

namespace {

struct Version {
    unsigned long major = 0;
    unsigned long minor = 0;
    unsigned long build = 0;
};

Version os_version() {
    using Fn = LONG(WINAPI*)(PRTL_OSVERSIONINFOW);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto fn =
        ntdll == nullptr
            ? nullptr
            : reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    RTL_OSVERSIONINFOW info{};
    // RtlGetVersion needs the structure's size set beforehand, and returns 0 on success.
    info.dwOSVersionInfoSize = sizeof info;
    if (fn == nullptr || fn(&info) != 0) {
        return {};
    }
    return {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

std::string host_name() {
    DWORD size = 0;
    // This call only asks for the size, which counts the terminating null; the second call sets it
    // to the length without the null, so for "desk" it goes from 5 to 4.
    GetComputerNameExW(ComputerNameDnsHostname, nullptr, &size);
    if (size == 0) {
        return {};
    }
    std::wstring name(size, L'\0');
    if (!GetComputerNameExW(ComputerNameDnsHostname, name.data(), &size)) {
        return {};
    }
    name.resize(size);
    return narrow(name);
}

} // namespace
} // namespace win

namespace native {

SystemFacts system_facts() {
    const win::Version v = win::os_version();
    return {win::host_name(), win::release_name(v.major, v.minor, v.build)};
}

} // namespace native
