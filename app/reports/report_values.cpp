#include "app/reports/report_values.h"

#include "app/readers/json_values.h"
#include "app/utils/time_labels.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace reports {

namespace {

QList<std::pair<QChar, QChar>> build_digit_table() {
    QList<std::pair<QChar, QChar>> table;
    for (char16_t i = 0; i < 10; ++i) {
        table.append({QChar(char16_t(0x06F0 + i)), QChar(char16_t(u'0' + i))});
    }
    table.append({QChar(0x066C), QLatin1Char(',')});
    table.append({QChar(0x066B), QLatin1Char('.')});
    return table;
}

// 2^63: the first double that no longer fits in a qint64.
constexpr double INT64_LIMIT = 9223372036854775808.0;

// Optional sign, digits with a point on either side of them or none, and an
// optional exponent; nothing else (no "inf", "nan", hex or underscores).
std::optional<double> parse_decimal(const QString& text) {
    static const QRegularExpression grammar(
        QStringLiteral("\\A[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    if (!grammar.match(text).hasMatch()) {
        return std::nullopt;
    }
    // Overflow comes back infinite and is refused; underflow comes back as
    // zero, which is what the text means.
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

double round_half_even(double x) {
    const double floor = std::floor(x);
    const double rest = x - floor;
    if (rest < 0.5) {
        return floor;
    }
    if (rest > 0.5) {
        return floor + 1;
    }
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1;
}

std::optional<qint64> to_int64(double rounded) {
    if (!(rounded >= -INT64_LIMIT && rounded < INT64_LIMIT)) {
        return std::nullopt;
    }
    return static_cast<qint64>(rounded);
}

struct Group {
    const QStringList& keys;
    double factor;
};

// The first group whose value is a number decides; its value times the factor.
std::optional<double> first_number(const QJsonObject& record, std::initializer_list<Group> groups) {
    for (const Group& group : groups) {
        if (const std::optional<double> v = number(first(record, group.keys))) {
            const double scaled = *v * group.factor;
            if (!std::isfinite(scaled)) {
                return std::nullopt;
            }
            return scaled;
        }
    }
    return std::nullopt;
}

// "H:M" or "H:M:S", each part a decimal number, in hours.
std::optional<double> clock_hours(const QString& text) {
    const QStringList parts = translate_digits(text).trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2 && parts.size() != 3) {
        return std::nullopt;
    }
    double hours = 0;
    double unit = 1;
    for (const QString& part : parts) {
        const std::optional<double> v = parse_decimal(part.trimmed());
        if (!v) {
            return std::nullopt;
        }
        hours += *v / unit;
        unit *= 60;
    }
    if (!std::isfinite(hours)) {
        return std::nullopt;
    }
    return hours;
}

} // namespace

const QList<std::pair<QChar, QChar>> PERSIAN_DIGITS = build_digit_table();

QString translate_digits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        for (const auto& [from, to] : PERSIAN_DIGITS) {
            if (c == from) {
                c = to;
                break;
            }
        }
    }
    return out;
}

QJsonValue first(const QJsonObject& record, const QStringList& keys) {
    for (const QString& key : keys) {
        const QJsonValue value = record.value(key);
        if (value.isUndefined() || value.isNull() ||
            (value.isString() && value.toString().isEmpty())) {
            continue;
        }
        return value;
    }
    return QJsonValue(QJsonValue::Undefined);
}

std::optional<double> number(const QJsonValue& value) {
    if (value.isDouble()) {
        const double v = value.toDouble();
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    if (!value.isString()) {
        // Absent, null, booleans (true is not 1) and containers.
        return std::nullopt;
    }
    QString text = translate_digits(value.toString()).trimmed();
    text.remove(QLatin1Char(','));
    text.remove(QLatin1Char('%'));
    return parse_decimal(text.trimmed());
}

std::optional<qint64> integer(const QJsonValue& value) {
    const std::optional<double> n = number(value);
    if (!n) {
        return std::nullopt;
    }
    return to_int64(round_half_even(*n));
}

std::optional<int> percent(const QJsonValue& value) {
    std::optional<double> n = number(value);
    if (!n) {
        return std::nullopt;
    }
    if (*n >= 0 && *n <= 1) {
        *n *= 100;
    }
    return static_cast<int>(std::clamp(round_half_even(*n), 0.0, 100.0));
}

std::optional<QString> duration_display(const QJsonObject& record) {
    std::optional<double> seconds =
        first_number(record, {{SECONDS_KEYS, 1}, {MINUTES_KEYS, 60}, {HOURS_KEYS, 3600}});
    const QJsonValue text = first(record, TIME_TEXT_KEYS);
    // A clock text is a duration like the others and reads like them.
    if (!seconds && text.isString()) {
        if (const std::optional<double> hours = clock_hours(text.toString())) {
            seconds = *hours * 3600;
        }
    }
    if (seconds) {
        // Beyond what a clock can hold the figure is not a duration.
        if (!to_int64(round_half_even(*seconds))) {
            return std::nullopt;
        }
        return duration_text(*seconds);
    }
    if (text.isString() || text.isDouble()) {
        return value_text(text);
    }
    return std::nullopt;
}

std::optional<double> duration_hours(const QJsonObject& record) {
    if (const std::optional<double> hours = first_number(
            record, {{HOURS_KEYS, 1}, {MINUTES_KEYS, 1.0 / 60}, {SECONDS_KEYS, 1.0 / 3600}})) {
        return hours;
    }
    const QJsonValue text = first(record, TIME_TEXT_KEYS);
    if (!text.isString()) {
        return std::nullopt;
    }
    return clock_hours(text.toString());
}

QString day_label(const QJsonValue& value) {
    // false and 0 are empty; containers have no text of their own.
    const bool falsy =
        (value.isBool() && !value.toBool()) || (value.isDouble() && value.toDouble() == 0);
    const QString text = falsy ? QString() : value_text(value).trimmed();
    if (text.isEmpty()) {
        return QString(EM_DASH);
    }
    // The forms "%Y-%m-%d" and "%Y-%m-%d %H:%M:%S" of the usual date parser:
    // month, day and time fields with or without their leading zero.
    static const QRegularExpression date(
        QStringLiteral("\\A([0-9]{4})-(1[0-2]|0[1-9]|[1-9])-(3[01]|[12][0-9]|0[1-9]|[1-9]| [1-9])"
                       "(?:\\s+(?:2[0-3]|[01][0-9]|[0-9]):(?:[0-5][0-9]|[0-9]):([0-9]{1,2}))?\\z"));
    const QRegularExpressionMatch match = date.match(text);
    if (match.hasMatch()) {
        const int month = match.captured(2).toInt();
        const int day = match.captured(3).trimmed().toInt();
        const bool second_ok = !match.hasCaptured(4) || match.captured(4).toInt() <= 59;
        const QDate shown(match.captured(1).toInt(), month, day);
        if (second_ok && shown.isValid()) {
            return numeric_month_day(shown);
        }
    }
    return text;
}

} // namespace reports
