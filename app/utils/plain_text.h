#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// Any value that is shown as text: a server value, a number or a string.
// Default-constructed, null and undefined mean absent.
class DisplayValue {
public:
    DisplayValue() = default;
    DisplayValue(const QString& text);
    DisplayValue(const char* text);
    DisplayValue(const std::optional<QString>& text);
    DisplayValue(const QJsonValue& value);
    DisplayValue(QJsonValueRef value)
        : DisplayValue(QJsonValue(value)) {}
    DisplayValue(QJsonValueConstRef value)
        : DisplayValue(QJsonValue(value)) {}
    DisplayValue(int number);
    DisplayValue(qint64 number);
    DisplayValue(double number);

    // Its plain string form, before character references are decoded.
    const QString& raw() const { return text_; }

private:
    QString text_;
};

// The value as display text: absent gives "", numbers their decimal digits,
// and HTML character references (named, with or without the ';' where HTML
// allows that, decimal and hexadecimal) are decoded. Tags stay literal text.
QString safe_plain_text(const DisplayValue& value);

// Only the character-reference decoding of safe_plain_text.
QString decode_html_references(const QString& text);
