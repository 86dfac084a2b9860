// The shared readers of server values over any JSON value, and the decimal
// grammar over any text.

#include "app/readers/json_values.h"
#include "fuzz_input.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

void read_value(const QJsonValue& value) {
    // Every value the strict reader refuses costs a throw, the dearest step
    // here, so none is read twice the same way: safe_int reads through
    // strict_int, and count_value reads a container as safe_int does.
    FUZZ_CHECK(safe_int(value) >= 0);
    if (!value.isArray() && !value.isObject()) {
        FUZZ_CHECK(count_value(value) >= 0);
    }
    FUZZ_CHECK(!is_json_true(value) || truthy(value));
    FUZZ_CHECK(!is_json_false(value) || !truthy(value));
    const QString text = value_text(value);
    if (const std::optional<QString> shown = truthy_text(value)) {
        FUZZ_CHECK(!shown->isEmpty());
    }
    FUZZ_CHECK(!text_or(value, QStringLiteral("x")).isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    (void)parse_decimal_integer(QString::fromUtf8(input));

    // The brackets let bare values through: the input 5,"a" becomes an array of two. Text that
    // does not parse leaves a null document, which is no array.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + input + "]");
    if (!doc.isArray()) {
        return 0;
    }
    for (const QJsonValue& value : doc.array()) {
        read_value(value);
        // Containers are opened one level deep; anything nested further is read as a whole value.
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                read_value(it.value());
            }
        } else if (value.isArray()) {
            for (const QJsonValue& item : value.toArray()) {
                read_value(item);
            }
        }
    }
    return 0;
}
