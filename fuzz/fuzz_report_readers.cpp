// The dashboard's readers over any reports, badge and conversations reply:
// whatever the server sends, figures are absent or in their ranges.

#include "app/reports/report_sections.h"
#include "app/reports/report_values.h"
#include "fuzz_input.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {

// The readers return an empty optional for a value they cannot use, so ranges are checked only on
// what they accept. The calls with discarded results have no range to check and are made to see
// that they return at all.
void read_any(const QJsonValue& value) {
    if (const std::optional<double> n = reports::number(value)) {
        FUZZ_CHECK(std::isfinite(*n));
    }
    (void)reports::integer(value);
    if (const std::optional<int> p = reports::percent(value)) {
        FUZZ_CHECK(*p >= 0 && *p <= 100);
    }
    if (const std::optional<int> c = reports::count(value)) {
        FUZZ_CHECK(*c >= 0);
    }
    (void)reports::day_label(value);
    (void)reports::translate_digits(value.toString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One parse for both readings: a reply is an input that holds one object.
    const QJsonArray values = QJsonDocument::fromJson("[" + fuzz::bytes(data, size) + "]").array();
    // The added brackets let one input carry several values: "1,2" is read as two loose values,
    // "{}" as a reply. Text that does not parse gives an empty array, and nothing is read.
    if (values.size() != 1 || !values.first().isObject()) {
        for (const QJsonValue& value : values) {
            read_any(value);
        }
        return 0;
    }
    const QJsonObject reply = values.first().toObject();
    // A missing or mistyped member turns into an empty object or array, so the section readers
    // meet those cases too.
    const QJsonObject summary = reply.value(QStringLiteral("summary")).toObject();
    const reports::Summary read = reports::read_summary(summary);
    if (read.rate) {
        FUZZ_CHECK(*read.rate >= 0 && *read.rate <= 100);
    }
    (void)reports::duration_display(summary);
    if (const std::optional<double> hours = reports::duration_hours(summary)) {
        FUZZ_CHECK(std::isfinite(*hours));
    }
    const reports::DailySeries daily =
        reports::read_daily(reply.value(QStringLiteral("daily")).toArray());
    // Both series must have the same length, whatever rows were malformed.
    FUZZ_CHECK(daily.inbound.size() == daily.outbound.size());
    for (const QJsonValue& row : reply.value(QStringLiteral("operators")).toArray()) {
        (void)reports::read_operator(row.toObject());
    }
    (void)reports::assigned_count(reply);
    for (auto it = reply.begin(); it != reply.end(); ++it) {
        read_any(it.value());
    }
    return 0;
}
