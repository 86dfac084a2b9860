#pragma once

// The single instance on Windows: a named mutex whose existence marks the
// running instance (the "Local\" prefix of its name makes it one per
// session), and a later start bringing that instance's window to the front
// by its title.

#include <string>

namespace win {

inline constexpr unsigned long ERROR_ALREADY_EXISTS_CODE = 183;

// The title Windows shows for a window titled `title`: the toolkit appends
// " - " and the display name unless the title already ends with it.
std::wstring shown_window_title(const std::wstring& title, const std::wstring& display_name);

} // namespace win
