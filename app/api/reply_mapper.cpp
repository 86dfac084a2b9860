/*
 * Decides whether a complete reply is a success or a failure. The body is parsed first, then
 * checked for being an object, and only then are the status and `ok` judged, so an unreadable body
 * gives the same message whatever its status.
 */
#include "app/api/reply_mapper.h"

#include "app/api/reply_body.h"
#include "app/readers/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <optional>

namespace {

const QString INVALID_REPLY = QStringLiteral("پاسخ نامعتبر از سرور دریافت شد.");
const QString BAD_REPLY_SHAPE = QStringLiteral("ساختار پاسخ سرور نامعتبر است.");
const QString UNKNOWN_SERVER_ERROR = QStringLiteral("خطای ناشناختهٔ سرور");

// Parses any JSON value, scalars at the top included, which QJsonDocument
// alone would refuse. Empty when the bytes are not exactly one JSON value.
std::optional<QJsonValue> parse_json_value(const QByteArray& body) {
    const QByteArray json = reply_json_bytes(body);
    QByteArray wrapped;
    wrapped.reserve(json.size() + 2);
    // Brackets make any value an array element: `5` becomes `[5]` and passes, while an empty body
    // gives no elements and `1,2` gives two, so both are refused.
    wrapped.append('[').append(json).append(']');
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        return std::nullopt;
    }
    return doc.array().first();
}

} // namespace

bool is_reply_shape_error(std::exception_ptr error) {
    const std::optional<ApiError> api_error = api_error_of(error);
    // A server error with the same text still differs, because map_reply() attaches its non-empty
    // object as payload.
    return api_error && api_error->message() == BAD_REPLY_SHAPE && !api_error->code() &&
           api_error->payload().isEmpty();
}

ApiError unreadable_reply(int status) {
    return ApiError(INVALID_REPLY, status);
}

QJsonObject map_reply(int status, const QByteArray& body) {
    const std::optional<QJsonValue> value = parse_json_value(body);
    if (!value) {
        throw unreadable_reply(status);
    }
    if (!value->isObject()) {
        throw ApiError(BAD_REPLY_SHAPE, status);
    }
    QJsonObject object = value->toObject();
    // Anything from 400 up is a failure, also past 599 where servers invent codes.
    const QJsonValue ok = object.value(QStringLiteral("ok"));
    // Either sign is enough: a 404 fails even with `ok` true, and a 200 without `ok` succeeds.
    if (status >= 400 || is_json_false(ok)) {
        const QString message =
            truthy_text(object.value(QStringLiteral("error"))).value_or(UNKNOWN_SERVER_ERROR);
        throw ApiError(message, status, truthy_text(object.value(QStringLiteral("code"))), object);
    }
    return object;
}
