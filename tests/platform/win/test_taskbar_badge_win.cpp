/*
 * Checks the unread badge from the count to the taskbar: the text chosen for a number, the icon
 * drawn for it, and the icon's place on a window's button. Icons are read back as raw pixels and
 * judged by counting colours and looking at the corners, so no reference picture is needed. The
 * text and drawing checks need no window; the button check makes one and runs only while
 * WIN_LAYER_NO_DISPLAY is empty.
 */
#include "app/platform/native.h"
#include "app/platform/win/taskbar_badge_win.h"
#include "app/platform/win/text_win.h"
#include "win_check.h"

#include <vector>

namespace {

// The fields follow the byte order of a 32-bit BI_RGB pixel, blue first, because GetDIBits writes
// straight into an array of these.
struct Pixel {
    BYTE blue, green, red, alpha;
};

// The icon's colour bitmap as top-down 32-bit pixels; empty when unreadable.
std::vector<Pixel> icon_pixels(HICON icon, int size) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) {
        return {};
    }
    std::vector<Pixel> pixels(size_t(size) * size_t(size));
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof request.bmiHeader;
    request.bmiHeader.biWidth = size;
    // A negative height asks for the top row first, so the first element is the top left corner.
    request.bmiHeader.biHeight = -size;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    const int rows =
        GetDIBits(screen, info.hbmColor, 0, UINT(size), pixels.data(), &request, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // GetIconInfo hands over its own copies of both bitmaps. They are deleted before the row
    // check, so the early return leaks neither.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    if (rows != size) {
        return {};
    }
    return pixels;
}

void labels() {
    struct Case {
        long long count;
        const char* label;
    };
    // 99 is the last count shown exactly. The largest count does not fit 32 bits: cut down to an
    // int it would turn negative and give the empty label.
    const Case cases[] = {{0, ""},    {-3, ""},   {1, "1"},     {9, "9"},
                          {42, "42"}, {99, "99"}, {100, "99+"}, {123456789012LL, "99+"}};
    for (const Case& c : cases) {
        WIN_CHECK_TEXT(win::narrow(win::badge_label(c.count)), c.label);
    }
}

// A red disc with white figures on a transparent square.
void badge_icon_is_drawn() {
    WIN_CHECK(win::make_badge_icon(0, 16) == nullptr);
    WIN_CHECK(win::make_badge_icon(-1, 16) == nullptr);
    for (const long long count : {7LL, 150LL}) {
        const int size = 32;
        HICON icon = win::make_badge_icon(count, size);
        WIN_CHECK(icon != nullptr);
        if (icon == nullptr) {
            continue;
        }
        const std::vector<Pixel> pixels = icon_pixels(icon, size);
        // The pixels are already copied, so the icon can go before the checks that may skip to the
        // next count.
        DestroyIcon(icon);
        WIN_CHECK(pixels.size() == size_t(size) * size_t(size));
        if (pixels.empty()) {
            continue;
        }
        int red = 0;
        int white = 0;
        for (const Pixel& p : pixels) {
            // Only opaque pixels of the exact red count; blended edge pixels fall in neither sum.
            red += p.alpha == 255 && p.red == 0xEF && p.green == 0x44 && p.blue == 0x44 ? 1 : 0;
            white += p.alpha == 255 && p.red > 0xF0 && p.green > 0xF0 && p.blue > 0xF0 ? 1 : 0;
        }
        std::printf("  badge %lld: %d red and %d white pixels\n", count, red, white);
        // The corners lie outside the disc; most of the disc stays red.
        for (const Pixel& corner :
             {pixels.front(), pixels[size - 1], pixels[size * (size - 1)], pixels.back()}) {
            WIN_CHECK(corner.alpha == 0);
        }
        // At size 32 this asks for more than 341 of 1024 pixels. A disc filling the square covers
        // about 804, which leaves room for figures and soft edges.
        WIN_CHECK(red > size * size / 3);
        WIN_CHECK(white > 4);
    }
}

LRESULT CALLBACK plain_window(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcW(hwnd, message, w, l);
}

// The taskbar takes the badge and takes it away again. Wine's taskbar list
// accepts the call without drawing anything, which is as far as it can be
// checked there.
void badge_on_a_taskbar_button() {
    WNDCLASSW kind{};
    kind.lpfnWndProc = plain_window;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"VarzanoBadgeTest";
    RegisterClassW(&kind);
    HWND window = CreateWindowExW(0, kind.lpszClassName, L"Varzano", WS_OVERLAPPEDWINDOW, 0, 0, 320,
                                  200, nullptr, nullptr, kind.hInstance, nullptr);
    WIN_CHECK(window != nullptr);
    ShowWindow(window, SW_SHOW);
    // Three comes before zero so that the zero call has a badge to take away.
    for (const long long count : {3LL, 0LL}) {
        const HRESULT result = win::set_taskbar_badge(window, count);
        std::printf("  SetOverlayIcon(%lld): 0x%08lx\n", count, static_cast<unsigned long>(result));
        WIN_CHECK(result == S_OK);
        WIN_CHECK(native::show_unread_count("example.varzano.Varzano.desktop",
                                            reinterpret_cast<std::uintptr_t>(window),
                                            count) == SUCCEEDED(result));
    }
    // The shell's word that the button exists, and no other message.
    MSG created{window, RegisterWindowMessageW(L"TaskbarButtonCreated"), 0, 0, 0, {}};
    MSG other{window, WM_PAINT, 0, 0, 0, {}};
    // RegisterWindowMessageW returns the same number for the same string throughout a session, so
    // the message built above carries the number the shell sends.
    WIN_CHECK(native::is_taskbar_button_created(&created));
    WIN_CHECK(!native::is_taskbar_button_created(&other));
    WIN_CHECK(!native::is_taskbar_button_created(nullptr));
    DestroyWindow(window);
    // No window, no taskbar button.
    WIN_CHECK(!native::show_unread_count("example.varzano.Varzano.desktop", 0, 5));
}

} // namespace

int wmain() {
    labels();
    badge_icon_is_drawn();
    if (env_text("WIN_LAYER_NO_DISPLAY").empty()) {
        badge_on_a_taskbar_button();
    } else {
        std::printf("note: no display, so no taskbar button\n");
    }
    return win_check_summary("taskbar_badge_win");
}
