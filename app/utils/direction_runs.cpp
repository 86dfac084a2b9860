#include "app/utils/direction_runs.h"

#include <algorithm>
#include <utility>

namespace {

// Hebrew, Arabic with Persian, Syriac, Thaana, NKo and their presentation forms.
bool is_rtl(char16_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
}

constexpr QChar LEFT_TO_RIGHT_ISOLATE(0x2066);
constexpr QChar POP_DIRECTIONAL_ISOLATE(0x2069);

// Where a run stops: line and paragraph breaks, tabs, and the direction
// controls a text may carry already.
bool ends_runs(char16_t c) {
    return c == u'\n' || c == u'\r' || c == u'\t' || c == 0x0085 || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The code point at `i` (a surrogate pair read whole) and its length.
std::pair<char32_t, qsizetype> code_point_at(const QString& text, qsizetype i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        return {QChar::surrogateToUcs4(c, text.at(i + 1)), 2};
    }
    return {c.unicode(), 1};
}

// Letters and digits that read left to right (not the marks, such as the
// left-to-right mark, that only steer direction).
bool is_core(char32_t c) {
    if ((c <= 0xFFFF && is_rtl(char16_t(c))) || !QChar::isLetterOrNumber(c)) {
        return false;
    }
    const QChar::Direction direction = QChar::direction(c);
    return direction == QChar::DirL || direction == QChar::DirEN;
}

// Signs written onto the start or the end of a token: "#1723", "/hello",
// "@sara", "+98", "50%". Sentence marks (". , : ; ! ?") stay outside.
bool sticks_before(QChar c) {
    return QStringView(u"#/@+-$€£¥~\\_*&=").contains(c);
}
bool sticks_after(QChar c) {
    return QStringView(u"%#/+*°_").contains(c);
}

QChar closing_of(QChar opening) {
    switch (opening.unicode()) {
    case u'(':
        return u')';
    case u'[':
        return u']';
    case u'{':
        return u'}';
    case u'"':
        return u'"';
    case u'\'':
        return u'\'';
    default:
        return QChar();
    }
}

} // namespace

bool contains_rtl(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return is_rtl(c.unicode()); });
}

QString isolate_left_to_right_runs(const QString& text) {
    const auto first_rtl =
        std::find_if(text.cbegin(), text.cend(), [](QChar c) { return is_rtl(c.unicode()); });
    if (first_rtl == text.cend()) {
        return text;
    }
    const qsizetype n = text.size();
    qsizetype i = first_rtl - text.cbegin();
    QString out = text.left(i);
    out.reserve(n + 16);
    qsizetype copied = i; // text before this is in `out`
    while (i < n) {
        const auto [c, length] = code_point_at(text, i);
        if (!is_core(c)) {
            i += length;
            continue;
        }
        // The run: to the last letter or digit before a right-to-left
        // letter or a break, then the signs on both ends.
        qsizetype end = i + length;
        for (qsizetype j = end; j < n;) {
            const auto [d, step] = code_point_at(text, j);
            if ((d <= 0xFFFF && (is_rtl(char16_t(d)) || ends_runs(char16_t(d))))) {
                break;
            }
            // Marks on the last letter go with it.
            const bool mark = j == end && QChar::direction(d) == QChar::DirNSM;
            j += step;
            if (is_core(d) || mark) {
                end = j;
            }
        }
        qsizetype start = i;
        while (start > copied && sticks_before(text.at(start - 1))) {
            --start;
        }
        while (end < n && sticks_after(text.at(end))) {
            ++end;
        }
        while (start > copied && end < n && !closing_of(text.at(start - 1)).isNull() &&
               text.at(end) == closing_of(text.at(start - 1))) {
            --start;
            ++end;
        }
        out.append(QStringView(text).mid(copied, start - copied));
        out.append(LEFT_TO_RIGHT_ISOLATE);
        out.append(QStringView(text).mid(start, end - start));
        out.append(POP_DIRECTIONAL_ISOLATE);
        copied = end;
        i = end;
    }
    out.append(QStringView(text).mid(copied));
    return out;
}
