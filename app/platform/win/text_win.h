#pragma once

// UTF-8, the text of the platform layer's interface, to and from the UTF-16
// that Win32's wide functions take. Invalid input becomes U+FFFD.

#include <string>

namespace win {

std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& wide);

} // namespace win
