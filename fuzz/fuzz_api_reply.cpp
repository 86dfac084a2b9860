// The API client's reading of a reply that arrived whole: any status, any
// body, and the one error of server calls or the reply object.

#include "app/api/reply_mapper.h"
#include "app/readers/json_values.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const int status = (data[0] << 8 | data[1]) % 1000;
    const QByteArray body = fuzz::bytes(data + 2, size - 2);
    try {
        const QJsonObject reply = map_reply(status, body);
        FUZZ_CHECK(status < 400);
        FUZZ_CHECK(!is_json_false(reply.value(QStringLiteral("ok"))));
    } catch (const ApiError& error) {
        FUZZ_CHECK(!error.message().isEmpty());
        FUZZ_CHECK(error.status() == status);
        if (status == 401) {
            FUZZ_CHECK(error.is_auth_error());
        }
    }
    return 0;
}
