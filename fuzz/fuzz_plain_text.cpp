// Server text on its way to the screen: character references decoded,
// never markup, never a control that reorders what follows it.

#include "app/utils/direction_runs.h"
#include "app/utils/plain_text.h"
#include "fuzz_input.h"

#include <algorithm>

namespace {

bool has_reordering_control(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const QString decoded = decode_html_references(text);
    // Decoding only ever shortens: the longest reference yields two code points.
    FUZZ_CHECK(decoded.size() <= text.size() + 2);
    // No control of the server's is left, even one a reference spelled.
    const QString content = plain_text_content(text);
    FUZZ_CHECK(!has_reordering_control(content));
    // What is shown is that content in one isolate, its left-to-right runs
    // in isolates of their own that hold no line break and no right-to-left
    // letter (safe_plain_text is this display_text of the decoded text, so it
    // is not decoded a third time).
    const QString shown = display_text(decoded);
    if (content.isEmpty()) {
        FUZZ_CHECK(shown.isEmpty());
        return 0;
    }
    FUZZ_CHECK(shown.size() >= content.size() + 2 && shown.front() == QChar(0x2068) &&
               shown.back() == QChar(0x2069));
    QString bare;
    bool in_run = false;
    for (const QChar c : QStringView(shown).mid(1, shown.size() - 2)) {
        if (c == QChar(0x2066) || c == QChar(0x2069)) {
            FUZZ_CHECK(in_run == (c == QChar(0x2069)));
            in_run = !in_run;
            continue;
        }
        FUZZ_CHECK(!in_run || (c != u'\n' && !contains_rtl(QString(c))));
        bare += c;
    }
    FUZZ_CHECK(!in_run);
    FUZZ_CHECK(bare == content);
    return 0;
}
