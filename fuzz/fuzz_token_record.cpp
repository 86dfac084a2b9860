// Whatever the credential store hands back is read without harm, and every
// record the client writes reads back as the token it was written for.

#include "app/secure_store/token_record.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    if (const std::optional<QString> token = token_from_secret(text)) {
        FUZZ_CHECK(!token->isEmpty());
    }
    if (!text.isEmpty()) {
        const auto saved_at = std::chrono::system_clock::time_point(
            std::chrono::microseconds(qint64(size) * 1'000'003));
        const QString record = token_record_json(text, saved_at, qint64(size));
        for (const QChar c : record) {
            FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() < 0x80);
        }
        FUZZ_CHECK(token_from_secret(record) == text);
    }
    return 0;
}
