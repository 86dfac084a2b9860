#include "app/platform/win/text_win.h"
#include "win_check.h"

int wmain() {
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"", L""},
        {"Varzano", L"Varzano"},
        {"\xD9\x88\xD8\xB1\xD8\xB2\xD8\xA7\xD9\x86\xD9\x88",
         L"\x0648\x0631\x0632\x0627\x0646\x0648"},
        {"a\xE2\x80\x8Cz", L"a\x200Cz"},
        {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"}, // beyond the basic plane: a surrogate pair
        {std::string("nul\0inside", 10), std::wstring(L"nul\0inside", 10)},
    };
    for (const Case& c : cases) {
        WIN_CHECK(win::widen(c.utf8) == c.wide);
        WIN_CHECK(win::narrow(c.wide) == c.utf8);
    }
    // Bytes that are not UTF-8 become replacement characters, not lost text.
    WIN_CHECK(win::widen("a\xFFz") == L"a\xFFFDz");
    WIN_CHECK(win::narrow(std::wstring(L"x\xD800y")) == "x\xEF\xBF\xBDy");
    return win_check_summary("text_win");
}
