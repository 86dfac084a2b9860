#pragma once

// The parts of the device label on Windows: the DNS host name and the
// release of Windows, read through ntdll so that no compatibility shim can
// report an older version.

#include <string>

namespace win {

// Windows 11 still reports 10.0; only its build number tells.
inline constexpr unsigned long FIRST_WINDOWS_11_BUILD = 22000;

// "7", "8", "8.1", "10", "11" … from the version numbers; empty when unknown.
std::string release_name(unsigned long major, unsigned long minor, unsigned long build);

} // namespace win
