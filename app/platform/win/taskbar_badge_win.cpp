#include "app/platform/win/taskbar_badge_win.h"

#include "app/platform/native.h"

#include <algorithm>
#include <cstring>
#include <shobjidl.h>
#include <utility>
#include <vector>

namespace win {

namespace {

// The palette's DANGER red, as the sidebar's unread badge has it.
constexpr BYTE BADGE_RED = 0xEF;
constexpr BYTE BADGE_GREEN = 0x44;
constexpr BYTE BADGE_BLUE = 0x44;
// Samples per pixel edge for the disc's smooth border.
constexpr int SUBSAMPLES = 4;

struct Pixel {
    BYTE blue, green, red, alpha;
};

// A top-down 32-bit bitmap whose pixels can be read and written directly.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    Pixel* pixels = nullptr;

    Canvas(HDC screen, int size) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size;
        info.bmiHeader.biHeight = -size;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        dc = CreateCompatibleDC(screen);
        bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (dc != nullptr && bitmap != nullptr) {
            previous = SelectObject(dc, bitmap);
            pixels = static_cast<Pixel*>(bits);
            std::memset(pixels, 0, sizeof(Pixel) * size_t(size) * size_t(size));
        }
    }
    ~Canvas() {
        if (previous != nullptr) {
            SelectObject(dc, previous);
        }
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
        if (dc != nullptr) {
            DeleteDC(dc);
        }
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    bool ok() const { return pixels != nullptr; }
    // Hands the bitmap over; the canvas no longer deletes it.
    HBITMAP release() {
        SelectObject(dc, previous);
        previous = nullptr;
        return std::exchange(bitmap, nullptr);
    }
};

// How much of each pixel the label covers (0-255), drawn white on black.
std::vector<BYTE> label_coverage(HDC screen, const std::wstring& label, int size) {
    std::vector<BYTE> coverage(size_t(size) * size_t(size), 0);
    Canvas canvas(screen, size);
    if (!canvas.ok()) {
        return coverage;
    }
    // Longer labels in a smaller type, so "99+" fits in the disc.
    const int height = label.size() <= 1   ? size * 3 / 4
                       : label.size() == 2 ? size * 5 / 8
                                           : size * 2 / 5;
    HFONT font = CreateFontW(-height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             DEFAULT_PITCH, L"Segoe UI");
    const HGDIOBJ old_font = font != nullptr ? SelectObject(canvas.dc, font) : nullptr;
    SetTextColor(canvas.dc, RGB(255, 255, 255));
    SetBkMode(canvas.dc, TRANSPARENT);
    RECT box{0, 0, size, size};
    std::wstring text = label;
    DrawTextW(canvas.dc, text.data(), static_cast<int>(text.size()), &box,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    GdiFlush();
    for (size_t i = 0; i < coverage.size(); ++i) {
        const Pixel& p = canvas.pixels[i];
        // In parentheses: windows.h may define a max macro.
        coverage[i] = (std::max)({p.red, p.green, p.blue});
    }
    if (old_font != nullptr) {
        SelectObject(canvas.dc, old_font);
    }
    if (font != nullptr) {
        DeleteObject(font);
    }
    return coverage;
}

// How much of the pixel at (x, y) the disc filling the square covers (0-1).
double disc_coverage(int x, int y, int size) {
    const double centre = size / 2.0;
    int inside = 0;
    for (int i = 0; i < SUBSAMPLES; ++i) {
        for (int j = 0; j < SUBSAMPLES; ++j) {
            const double dx = x + (i + 0.5) / SUBSAMPLES - centre;
            const double dy = y + (j + 0.5) / SUBSAMPLES - centre;
            inside += dx * dx + dy * dy <= centre * centre ? 1 : 0;
        }
    }
    return double(inside) / (SUBSAMPLES * SUBSAMPLES);
}

BYTE mix(BYTE base, double text, double alpha) {
    // Premultiplied, as icons with alpha are.
    return static_cast<BYTE>((base * (1.0 - text) + 255.0 * text) * alpha + 0.5);
}

} // namespace

std::wstring badge_label(long long count) {
    if (count <= 0) {
        return {};
    }
    return count > 99 ? std::wstring(L"99+") : std::to_wstring(count);
}

HICON make_badge_icon(long long count, int size) {
    const std::wstring label = badge_label(count);
    if (label.empty() || size <= 0) {
        return nullptr;
    }
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return nullptr;
    }
    const std::vector<BYTE> text = label_coverage(screen, label, size);
    Canvas colour(screen, size);
    HICON icon = nullptr;
    if (colour.ok()) {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double alpha = disc_coverage(x, y, size);
                const double ink = text[size_t(y) * size_t(size) + size_t(x)] / 255.0;
                colour.pixels[y * size + x] = {
                    mix(BADGE_BLUE, ink, alpha), mix(BADGE_GREEN, ink, alpha),
                    mix(BADGE_RED, ink, alpha), static_cast<BYTE>(alpha * 255.0 + 0.5)};
            }
        }
        // With an alpha channel the mask is not used, but an icon needs one.
        const std::vector<BYTE> zeros(size_t((size + 15) / 16 * 2) * size_t(size), 0);
        HBITMAP mask = CreateBitmap(size, size, 1, 1, zeros.data());
        HBITMAP bitmap = colour.release();
        ICONINFO info{TRUE, 0, 0, mask, bitmap};
        icon = CreateIconIndirect(&info);
        DeleteObject(bitmap);
        if (mask != nullptr) {
            DeleteObject(mask);
        }
    }
    ReleaseDC(nullptr, screen);
    return icon;
}

HRESULT set_taskbar_badge(HWND window, long long count) {
    // Qt has made this thread a COM apartment already; this only counts a use.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ITaskbarList3* taskbar = nullptr;
    HRESULT result = CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_ITaskbarList3, reinterpret_cast<void**>(&taskbar));
    if (SUCCEEDED(result)) {
        result = taskbar->HrInit();
    }
    if (SUCCEEDED(result)) {
        HICON icon = make_badge_icon(count, GetSystemMetrics(SM_CXSMICON));
        // "<count> unread messages" in Persian, for screen readers; spelled
        // in escapes so that no compiler's code page can change it.
        const std::wstring description =
            count > 0 ? std::to_wstring(count) +
                            L" \u067E\u06CC\u0627\u0645 "
                            L"\u062E\u0648\u0627\u0646\u062F\u0647\u200C\u0646\u0634\u062F\u0647"
                      : std::wstring();
        result = taskbar->SetOverlayIcon(window, icon, description.c_str());
        if (icon != nullptr) {
            DestroyIcon(icon);
        }
    }
    if (taskbar != nullptr) {
        taskbar->Release();
    }
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return result;
}

} // namespace win

namespace native {

bool show_unread_count(const std::string& desktop_entry, std::uintptr_t window, long long count) {
    // The taskbar knows the program by its window, not by a desktop file.
    (void)desktop_entry;
    HWND hwnd = reinterpret_cast<HWND>(window);
    return hwnd != nullptr && SUCCEEDED(win::set_taskbar_badge(hwnd, count));
}

bool is_taskbar_button_created(const void* message) {
    static const UINT created = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message != nullptr && created != 0 &&
           static_cast<const MSG*>(message)->message == created;
}

} // namespace native
