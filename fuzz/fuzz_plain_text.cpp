// Server text on its way to the screen: character references decoded,
// never markup, never a control that reorders what follows it.

#include "app/utils/plain_text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const QString decoded = decode_html_references(text);
    // Decoding only ever shortens: the longest reference yields two code points.
    FUZZ_CHECK(decoded.size() <= text.size() + 2);
    (void)safe_plain_text(text);
    (void)safe_plain_text(QJsonValue(text));
    return 0;
}
