/*
 * Maps icon keys to one-character strings for whichever icon font is in use. TABLE holds each key
 * with a code point for both fonts; code_points() turns one of its columns into a hash, and
 * chosen() picks one hash and keeps its strings. GlyphTable holds no data itself: lookups go
 * through chosen(), while keys() reads TABLE directly.
 */
#include "app/widgets/common/glyphs.h"

#include "app/styles/icon_fonts.h"

#include <algorithm>

namespace {

// One icon in both fonts; a new row needs a code point in each, or the icon is lost wherever the
// other font is in use.
struct Glyph {
    const char* key;
    char32_t segoe;
    char32_t material;
};

constexpr Glyph TABLE[] = {
    {"conversation", 0xE8BD, 0xE0B7},  // chat
    {"dashboard", 0xE80F, 0xE871},     // dashboard
    {"contacts", 0xE716, 0xE0BA},      // contacts
    {"settings", 0xE713, 0xE8B8},      // settings
    {"search", 0xE721, 0xE8B6},        // search
    {"bell", 0xEA8F, 0xE7F4},          // notifications
    {"bell_off", 0xE7ED, 0xE7F6},      // notifications_off
    {"back", 0xE72A, 0xE5C4},          // arrow_back
    {"more", 0xE712, 0xE5D3},          // more_horiz
    {"send", 0xE724, 0xE163},          // send
    {"attach", 0xE723, 0xE226},        // attach_file
    {"emoji", 0xE76E, 0xE24E},         // insert_emoticon
    {"mic", 0xE720, 0xE029},           // mic
    {"add", 0xE710, 0xE145},           // add
    {"chevron_right", 0xE76C, 0xE5CC}, // chevron_right
    {"chevron_down", 0xE70D, 0xE5CF},  // expand_more
    {"chevron_up", 0xE70E, 0xE5CE},    // expand_less
    {"lock", 0xE72E, 0xE897},          // lock
    {"mail", 0xE715, 0xE158},          // mail
    {"filter", 0xE71C, 0xEF4F},        // filter_alt
    {"calendar", 0xE787, 0xE935},      // calendar_today
    {"close", 0xE711, 0xE5CD},         // close
    {"assign", 0xE77B, 0xE7FD},        // person
    {"edit", 0xE70F, 0xE3C9},          // edit
    {"check", 0xE73E, 0xE5CA},         // check
    {"play", 0xE768, 0xE037},          // play_arrow
    {"pause", 0xE769, 0xE034},         // pause
    {"robot", 0xE99A, 0xF06C},         // smart_toy
    {"note", 0xE70B, 0xF1FC},          // sticky_note_2
    {"eye", 0xE7B3, 0xE8F4},           // visibility
    {"eye_off", 0xED1A, 0xE8F5},       // visibility_off
    {"shield", 0xE83D, 0xE9E0},        // shield
    {"logout", 0xF3B1, 0xE9BA},        // logout
    {"person", 0xE77B, 0xE7FD},        // person
    {"refresh", 0xE72C, 0xE5D5},       // refresh
    {"download", 0xE896, 0xF090},      // download
    {"copy", 0xE8C8, 0xE14D},          // content_copy
    {"warning", 0xE7BA, 0xE002},       // warning
};

// Keys must be unique in TABLE: insert() replaces, so the later of two equal keys would win.
QHash<QString, char32_t> code_points(bool segoe) {
    QHash<QString, char32_t> map;
    for (const Glyph& g : TABLE) {
        map.insert(QString::fromLatin1(g.key), segoe ? g.segoe : g.material);
    }
    return map;
}

// Built once, on the first lookup, and kept for the rest of the run. The font check therefore must
// not be brought forward by a lookup made while static objects are still being set up. "back"
// becomes the single character U+E72A with the Windows font and U+E5C4 with the other.
const QHash<QString, QString>& chosen() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> map;
        const auto& points =
            segoe_icon_font_installed() ? segoe_glyph_code_points() : free_font_glyph_code_points();
        for (auto it = points.cbegin(); it != points.cend(); ++it) {
            const char32_t cp = it.value();
            map.insert(it.key(), QString::fromUcs4(&cp, 1));
        }
        return map;
    }();
    return table;
}

} // namespace

// Has no members, so other static objects may be built before or after it.
const GlyphTable GLYPHS;

const QHash<QString, char32_t>& segoe_glyph_code_points() {
    static const QHash<QString, char32_t> map = code_points(true);
    return map;
}

const QHash<QString, char32_t>& free_font_glyph_code_points() {
    static const QHash<QString, char32_t> map = code_points(false);
    return map;
}

bool GlyphTable::contains(const QString& key) const {
    return chosen().contains(key);
}

// Tells an unknown key apart from a known one, which value() with its default fallback answers
// with an empty string.
std::optional<QString> GlyphTable::find(const QString& key) const {
    const auto it = chosen().constFind(key);
    if (it == chosen().cend()) {
        return std::nullopt;
    }
    return it.value();
}

QString GlyphTable::value(const QString& key, const QString& fallback) const {
    return chosen().value(key, fallback);
}

// Keeps the order of TABLE, which the keys of a hash would not.
QStringList GlyphTable::keys() const {
    QStringList keys;
    for (const Glyph& g : TABLE) {
        keys << QString::fromLatin1(g.key);
    }
    return keys;
}

bool GlyphTable::windows_code_points() const {
    return segoe_icon_font_installed();
}
