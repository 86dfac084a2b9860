// Server wall-clock times and the labels made of them.

#include "app/utils/time_labels.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Text before the first NUL is the message time, text after it the server's present; without a
    // NUL the second is absent.
    const auto [first, second] = fuzz::split(fuzz::bytes(data, size));
    const std::optional<QString> message_time = fuzz::optional_text(first);
    const std::optional<QString> server_now = fuzz::optional_text(second);
    // An invalid QDateTime must come back as an empty optional.
    if (const std::optional<QDateTime> parsed = parse_server_datetime(message_time)) {
        FUZZ_CHECK(parsed->isValid());
    }
    (void)compact_time(message_time);
    (void)conversation_time_label(message_time, server_now);
    return 0;
}
