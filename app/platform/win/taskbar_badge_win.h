#pragma once

// The unread count as an overlay badge on the program's taskbar button
// (ITaskbarList3::SetOverlayIcon): a red disc with the count in white, "99+"
// above 99.

#include <string>
#include <windows.h>

namespace win {

// The badge's text: the count in decimal, "99+" above 99, empty for 0 or less.
std::wstring badge_label(long long count);

// A `size` x `size` icon of the badge, with alpha; null for a count of 0 or
// less or when the system refuses. The caller destroys it.
HICON make_badge_icon(long long count, int size);

// Puts the badge on the taskbar button of `window`, or takes it away for a
// count of 0 or less. What the taskbar answered.
HRESULT set_taskbar_badge(HWND window, long long count);

} // namespace win
