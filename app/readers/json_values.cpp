/*
 * Converts loosely typed JSON values into integers, flags, text and object lists. The integer path
 * runs through strict_int, which throws ReplyValueError on what it cannot read; safe_int wraps it
 * and turns errors and negatives into 0, and count_value first rewrites local digits in a text.
 * The text path rests on value_text, with text_or and truthy_text adding the rules for empty
 * values.
 */
#include "app/readers/json_values.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// Drops the fraction toward zero (-2.9 gives -2), or gives nothing for NaN, infinity and values
// outside the range.
std::optional<qint64> truncated(double d) {
    if (!std::isfinite(d)) {
        return std::nullopt;
    }
    const double t = std::trunc(d);
    // The largest qint64 has no exact double and rounds up to 2^63, so the test needs >= and not
    // >. Casting a double that does not fit is undefined behaviour in C++.
    if (t >= static_cast<double>(std::numeric_limits<qint64>::max()) ||
        t <= static_cast<double>(std::numeric_limits<qint64>::min())) {
        return std::nullopt;
    }
    return static_cast<qint64>(t);
}

} // namespace

std::optional<qint64> parse_decimal_integer(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    int i = 0;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) {
        i = 1;
    }
    // A sign alone is not a number.
    if (i >= t.size()) {
        return std::nullopt;
    }
    // Only ASCII digits may follow the sign: " +12 " gives 12, while "1 2", "12.0" and "1e3" give
    // nothing.
    for (int k = i; k < t.size(); ++k) {
        if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    // With the characters already checked, this catches overflow, such as 9223372036854775808.
    if (!ok) {
        return std::nullopt;
    }
    return v;
}

qint64 safe_int(const QJsonValue& value) {
    try {
        const qint64 v = strict_int(value);
        return v < 0 ? 0 : v;
    } catch (const ReplyValueError&) {
        return 0;
    }
}

qint64 count_value(const QJsonValue& value) {
    if (!value.isString()) {
        return safe_int(value);
    }
    QString text = value.toString();
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9) {
            // The offset from the block's zero is the digit's value: U+06F7 minus U+06F0 is 7,
            // which becomes '7'. Other characters stay, so a text with words in it still ends as
            // 0.
            c = QChar(char16_t(u'0' + (u - 0x06F0)));
        } else if (u >= 0x0660 && u <= 0x0669) {
            c = QChar(char16_t(u'0' + (u - 0x0660)));
        }
    }
    return safe_int(QJsonValue(text));
}

qint64 strict_int(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return 0;
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double: {
        if (const auto v = truncated(value.toDouble())) {
            return *v;
        }
        throw ReplyValueError("number out of range");
    }
    case QJsonValue::String: {
        const QString s = value.toString();
        // Only a text of length zero counts as 0; one made of blanks goes to the parser and
        // throws.
        if (s.isEmpty()) {
            return 0;
        }
        if (const auto v = parse_decimal_integer(s)) {
            return *v;
        }
        // The cut to 40 characters keeps a long server text from filling the error message.
        throw ReplyValueError("not a whole number: " + s.left(40).toStdString());
    }
    case QJsonValue::Array:
    case QJsonValue::Object:
        throw ReplyValueError("a container is not a number");
    }
    return 0;
}

bool truthy(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return false;
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0.0;
    case QJsonValue::String:
        // Judged by length alone, so the texts "0" and "false" are truthy.
        return !value.toString().isEmpty();
    case QJsonValue::Array:
        return !value.toArray().isEmpty();
    case QJsonValue::Object:
        return !value.toObject().isEmpty();
    }
    return false;
}

bool is_json_true(const QJsonValue& value) {
    return value.isBool() && value.toBool();
}

bool is_json_false(const QJsonValue& value) {
    return value.isBool() && !value.toBool();
}

QString value_text(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // A whole number that fits is written as an integer, so 12.0 gives "12" and 1500000 has no
        // exponent. 12.5 truncates to 12, differs from it and takes the shortest form below.
        if (const auto v = truncated(d); v && static_cast<double>(*v) == d) {
            return QString::number(*v);
        }
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    default:
        return QString();
    }
}

QString text_or(const QJsonValue& value, const QString& fallback) {
    const QString t = value_text(value);
    return t.isEmpty() ? fallback : t;
}

std::optional<QString> truthy_text(const QJsonValue& value) {
    // Needed before value_text, which would give "0" and "false" for these values. The second
    // check drops filled containers, which are truthy but have no text.
    if (!truthy(value)) {
        return std::nullopt;
    }
    const QString t = value_text(value);
    if (t.isEmpty()) {
        return std::nullopt;
    }
    return t;
}

QList<QJsonObject> object_entries(const QJsonValue& value) {
    QList<QJsonObject> out;
    // toArray gives an empty array for any other type, so the loop does not run.
    const QJsonArray list = value.toArray();
    out.reserve(list.size());
    for (const QJsonValue& entry : list) {
        if (entry.isObject()) {
            out << entry.toObject();
        }
    }
    return out;
}
