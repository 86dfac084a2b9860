// The sync long-poll's classification of whatever the network layer handed
// back: a status (or none), the error flag and text, and the body.

#include "app/sync_service/sync_reply.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    std::optional<int> status;
    if (data[0] & 1) {
        status = (data[1] << 8 | data[2]) % 1000;
    }
    const bool network_error = data[0] & 2;
    const auto [text, body] = fuzz::split(fuzz::bytes(data + 3, size - 3));
    const SyncOutcome outcome =
        classify_sync_reply(status, network_error, QString::fromUtf8(text), body);
    if (!outcome.failure) {
        FUZZ_CHECK(!network_error && (!status || (*status >= 200 && *status <= 299)));
    }
    if (status == 401) {
        FUZZ_CHECK(outcome.failure && outcome.failure->is_auth_error());
    }
    return 0;
}
