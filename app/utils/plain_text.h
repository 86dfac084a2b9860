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

// The value as text to show: absent gives "", numbers their decimal digits,
// HTML character references (named, with or without the ';' where HTML
// allows that, decimal and hexadecimal) are decoded, and tags stay literal
// text. The embedding, override and isolate controls (U+202A-U+202E,
// U+2066-U+2069) are dropped, also when a reference spelled them, so a name
// cannot reorder what follows it; a non-empty result is wrapped in a
// first-strong isolate (U+2068 ... U+2069), so it cannot reorder the text
// around it either, and its Latin runs after Persian letters in isolates of
// their own (isolate_left_to_right_runs). Client texts that carry such
// controls on purpose are not passed through here.
QString safe_plain_text(const DisplayValue& value);

// The display form of a text that is plain already (references decoded, or a
// client text built around plain content): controls dropped, then wrapped as
// safe_plain_text wraps. Decoding twice would turn a shown "&amp;" into "&".
QString display_text(const QString& plain);

// safe_plain_text for a menu entry or a button, which read a single '&' as
// the mark of a shortcut key: every '&' is doubled, so "R&D" shows as it is.
QString menu_text(const DisplayValue& value);

// safe_plain_text without the wrapping isolate: for text that goes into an
// editor, a search or back to the server rather than onto the screen.
QString plain_text_content(const DisplayValue& value);

// Only the character-reference decoding of safe_plain_text.
QString decode_html_references(const QString& text);
