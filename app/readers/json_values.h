#pragma once

// The one set of readers for values that come from the server. Pages never
// read a QJsonValue by hand: a count or an identifier from a careless server
// must not become a crash or a negative index.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

// A reply value that cannot be read as the integer the reply promised.
class ReplyValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Missing, null, false, zero or empty gives 0; a number is truncated toward
// zero; a text must be a whole decimal number (blanks around it allowed);
// negative results and values that cannot be converted give 0.
qint64 safe_int(const QJsonValue& value);

// A count (an unread total, a number of items), never an identity: like
// safe_int, and a text may also be written in Persian or Arabic-Indic digits
// ("۷" is 7). Whatever cannot be read, negative values included, gives 0.
qint64 count_value(const QJsonValue& value);

// Like an integer conversion that refuses what it cannot read: missing, null,
// false, zero or empty gives 0; true gives 1; a number is truncated; a text
// must be a whole decimal number. Anything else throws ReplyValueError.
qint64 strict_int(const QJsonValue& value);

// The flag rule: true unless false, null, 0, "", [], {} or missing.
bool truthy(const QJsonValue& value);

// Only the JSON value true counts.
bool is_json_true(const QJsonValue& value);

// Only the JSON value false counts (a reply's `ok` that marks a failure).
bool is_json_false(const QJsonValue& value);

// The value as display text: strings as they are, numbers in decimal,
// booleans as true/false; null, missing and containers give "".
QString value_text(const QJsonValue& value);

// The value as text, or `fallback` when missing, null or empty.
QString text_or(const QJsonValue& value, const QString& fallback = QString());

// The value as text when it is truthy (not missing, null, empty, false or 0).
std::optional<QString> truthy_text(const QJsonValue& value);

// The objects of a JSON list, in order; anything else gives none.
QList<QJsonObject> object_entries(const QJsonValue& value);

// Whole decimal number with optional blanks and sign, as the strict reader and
// the environment read it.
std::optional<qint64> parse_decimal_integer(const QString& text);
