// The .env reader over any file content: names it hands on are always
// usable environment names.

#include "app/platform/dotenv.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    for (const DotenvEntry& entry : parse_dotenv(text)) {
        FUZZ_CHECK(!entry.name.isEmpty() && !entry.name[0].isDigit());
        for (const QChar c : entry.name) {
            FUZZ_CHECK(c == u'_' || (c.unicode() < 128 && c.isLetterOrNumber()));
        }
        FUZZ_CHECK(!entry.value.contains(u'\n') || text.contains(QStringLiteral("\\n")));
    }
    return 0;
}
