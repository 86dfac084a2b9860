/*
 * Turns server values and client strings into text that can be shown. DisplayValue reduces each
 * accepted type to one string, decode_html_references replaces the character references in it, and
 * the functions after it drop direction controls and, for text going on screen, add isolates. The
 * order matters: a reference can spell a direction control, so controls are removed only after
 * decoding. Decoding is a single pass in which decode_one reports how far it read, and what it
 * writes is never scanned again.
 */
#include "app/utils/plain_text.h"

#include "app/readers/json_values.h"
#include "app/utils/direction_runs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The name is stored without the leading '&' but with its ';' where it has one. A second of 0
// means the reference stands for a single code point.
struct NamedReference {
    const char* name;
    char32_t first;
    char32_t second;
};

// Must stay sorted in strcmp order: find_reference searches it by halves, and an entry out of
// place could be missed without any error.
constexpr NamedReference NAMED_REFERENCES[] = {
#include "app/utils/html_entities_data.inc"
};

// The longest name is 32 characters including its ';'.
constexpr int LONGEST_NAME = 32;

const NamedReference* find_reference(const QByteArray& name) {
    const auto begin = std::begin(NAMED_REFERENCES);
    const auto end = std::end(NAMED_REFERENCES);
    // lower_bound gives the first entry not less than the name, which may be a mere neighbour,
    // hence the equality test after it.
    const auto it =
        std::lower_bound(begin, end, name, [](const NamedReference& r, const QByteArray& n) {
            return std::strcmp(r.name, n.constData()) < 0;
        });
    if (it != end && name == it->name) {
        return &*it;
    }
    return nullptr;
}

// Adds two UTF-16 units for a code point above U+FFFF, so out can grow by more than one per call.
void append_code_point(QString& out, char32_t cp) {
    out.append(QString::fromUcs4(&cp, 1));
}

// Code points 0x80-0x9F name the Windows-1252 characters, as browsers read them.
constexpr char32_t WINDOWS_1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Values that cannot stand as a character (zero, surrogates, anything past U+10FFFF) become
// U+FFFD. Example: 0x93 is index 19 of the table and gives 0x201C, a left double quote.
char32_t numeric_reference_value(char32_t value, bool overflow) {
    if (overflow || value > 0x10FFFF || value == 0 || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0xFFFD;
    }
    if (value >= 0x80 && value <= 0x9F) {
        return WINDOWS_1252[value - 0x80];
    }
    return value;
}

bool is_ascii_alnum(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

int hex_digit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') {
        return u - '0';
    }
    if (u >= 'a' && u <= 'f') {
        return u - 'a' + 10;
    }
    if (u >= 'A' && u <= 'F') {
        return u - 'A' + 10;
    }
    return -1;
}

// Decodes the reference that starts at text[pos] == '&'. Returns the index
// after what was consumed, or pos when nothing there is a reference.
qsizetype decode_one(const QString& text, qsizetype pos, QString& out) {
    const qsizetype n = text.size();
    qsizetype i = pos + 1;
    if (i < n && text[i] == u'#') {
        ++i;
        const bool hex = i < n && (text[i] == u'x' || text[i] == u'X');
        if (hex) {
            ++i;
        }
        const qsizetype digits_start = i;
        char32_t value = 0;
        bool overflow = false;
        while (i < n) {
            // isDigit also accepts the digits of other scripts; the limit of 128 keeps this to
            // ASCII, so the subtraction gives 0 to 9.
            const int d =
                hex ? hex_digit(text[i])
                    : (text[i].isDigit() && text[i].unicode() < 128 ? text[i].unicode() - '0' : -1);
            if (d < 0) {
                break;
            }
            // Adding stops once the value passes 0x10FFFF, so a long run of digits cannot wrap
            // around to a valid code point. The remaining digits are still read and belong to the
            // reference.
            if (!overflow) {
                value = value * (hex ? 16 : 10) + char32_t(d);
                overflow = value > 0x10FFFF;
            }
            ++i;
        }
        // "&#" or "&#x" without a digit is no reference. Nothing has been written to out yet, so
        // the caller can keep the text literally.
        if (i == digits_start) {
            return pos;
        }
        if (i < n && text[i] == u';') {
            ++i;
        }
        append_code_point(out, numeric_reference_value(value, overflow));
        return i;
    }

    qsizetype run_end = i;
    // The limit also bounds the prefix search below: a long word after '&' costs at most 32
    // lookups there.
    while (run_end < n && run_end - i < LONGEST_NAME && is_ascii_alnum(text[run_end])) {
        ++run_end;
    }
    if (run_end == i) {
        return pos;
    }
    // The run holds only ASCII letters and digits, so Latin-1 loses nothing and one byte stands
    // for one unit of text; the returned i + len relies on that.
    const QByteArray run = text.mid(i, run_end - i).toLatin1();
    // The form with ';' goes first, so that the ';' is consumed; the prefix search would leave it
    // in the text.
    if (run_end < n && text[run_end] == u';') {
        if (const NamedReference* r = find_reference(run + ';')) {
            append_code_point(out, r->first);
            if (r->second != 0) {
                append_code_point(out, r->second);
            }
            return run_end + 1;
        }
    }
    // Legacy names are valid without ';': the longest such prefix wins.
    for (qsizetype len = run.size(); len > 0; --len) {
        // With "amp" in the table, "&ampx" fails as "ampx", matches as "amp", and leaves "x" to be
        // copied as ordinary text.
        if (const NamedReference* r = find_reference(run.left(len))) {
            append_code_point(out, r->first);
            if (r->second != 0) {
                append_code_point(out, r->second);
            }
            return i + len;
        }
    }
    return pos;
}

constexpr QChar FIRST_STRONG_ISOLATE(0x2068);
constexpr QChar POP_DIRECTIONAL_ISOLATE(0x2069);

// LRE, RLE, PDF, LRO, RLO and LRI, RLI, FSI, PDI. The marks (LRM, RLM, ALM)
// stay: they change no order outside the isolate a text is shown in.
bool is_direction_control(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

DisplayValue::DisplayValue(const QString& text)
    : text_(text) {}
DisplayValue::DisplayValue(const char* text)
    : text_(QString::fromUtf8(text)) {}
DisplayValue::DisplayValue(const std::optional<QString>& text)
    : text_(text.value_or(QString())) {}
DisplayValue::DisplayValue(const QJsonValue& value)
    : text_(value_text(value)) {}
DisplayValue::DisplayValue(int number)
    : text_(QString::number(number)) {}
DisplayValue::DisplayValue(qint64 number)
    : text_(QString::number(number)) {}
// Goes through a JSON value so that a double reads the same whether it came from the client or
// inside a server record.
DisplayValue::DisplayValue(double number)
    : text_(value_text(QJsonValue(number))) {}

QString decode_html_references(const QString& text) {
    if (!text.contains(u'&')) {
        return text;
    }
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype amp = text.indexOf(u'&', pos);
        if (amp < 0) {
            out.append(QStringView(text).mid(pos));
            break;
        }
        out.append(QStringView(text).mid(pos, amp - pos));
        const qsizetype next = decode_one(text, amp, out);
        // An unchanged position means no reference. The '&' is copied and stepped over here;
        // otherwise indexOf would find it again and the loop would not end.
        if (next == amp) {
            out.append(u'&');
            pos = amp + 1;
        } else {
            pos = next;
        }
    }
    return out;
}

QString plain_text_content(const DisplayValue& value) {
    QString text = decode_html_references(value.raw());
    text.removeIf(is_direction_control);
    return text;
}

// Controls go first because the isolates added below are themselves in the dropped range. The
// empty test comes after that, so a text made only of controls gives "" and not an empty pair of
// isolates.
QString display_text(const QString& plain) {
    QString text = plain;
    text.removeIf(is_direction_control);
    if (text.isEmpty()) {
        return text;
    }
    return FIRST_STRONG_ISOLATE + isolate_left_to_right_runs(text) + POP_DIRECTIONAL_ISOLATE;
}

QString safe_plain_text(const DisplayValue& value) {
    return display_text(decode_html_references(value.raw()));
}

QString menu_text(const DisplayValue& value) {
    QString text = safe_plain_text(value);
    // Doubling comes last, so an '&' that a reference spelled is doubled as well.
    text.replace(u'&', QStringLiteral("&&"));
    return text;
}
