/*
 * Reduces text to what can be spoken by filtering whole code points, then collapsing blanks, and
 * detects texts made of icon glyphs alone.
 */
#include "app/utils/accessible_text.h"

#include <QList>
#include <algorithm>

namespace {

bool is_private_use(char32_t c) {
    return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) ||
           (c >= 0x100000 && c <= 0x10FFFD);
}

bool is_direction_control(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString accessible_text(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    // Decoding to UCS-4 first joins surrogate pairs, so private-use characters above 0xFFFF are
    // recognised too.
    for (const uint point : text.toUcs4()) {
        const char32_t c = point;
        if (!is_private_use(c) && !is_direction_control(c)) {
            kept.append(QString::fromUcs4(&c, 1));
        }
    }
    return kept.simplified();
}

bool is_glyph_only(const QString& text) {
    // Empty or blank text gives false, because at least one glyph is required.
    return contains_glyph(text) && accessible_text(text).isEmpty();
}

bool contains_glyph(const QString& text) {
    const QList<uint> points = text.toUcs4();
    return std::any_of(points.cbegin(), points.cend(),
                       [](uint c) { return is_private_use(char32_t(c)); });
}
