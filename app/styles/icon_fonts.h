#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Icon fonts in the order they are tried: the Windows icon fonts, then the
// committed Material Icons font for machines without them.
inline constexpr const char* ICON_FONT_FAMILIES[] = {"Segoe Fluent Icons", "Segoe MDL2 Assets",
                                                     "Segoe UI Symbol", "Material Icons"};
inline constexpr char FREE_ICON_FONT_FAMILY[] = "Material Icons";
inline constexpr char FREE_ICON_FONT_FILE[] = "fonts/MaterialIcons-Regular.ttf";

QStringList icon_font_families();

// Colour emoji: Debian's Noto Color Emoji, Windows' Segoe UI Emoji. Text
// fonts list them after their own family, so an emoji is drawn in colour
// rather than by whichever font the system falls back to.
inline constexpr const char* EMOJI_FONT_FAMILIES[] = {"Noto Color Emoji", "Segoe UI Emoji"};
QStringList emoji_font_families();
// `font` with the emoji families after its own.
QFont with_emoji_fallback(QFont font);

// The families as a style sheet font-family value: "A", "B", …
// (`quote` is the quotation mark to use).
QString icon_font_family_css(QChar quote = u'"');

// The icon fonts that draw glyphs amid text, as a style sheet font-family
// value in single quotes: they follow the text's family in a list.
QString glyph_font_family_css();

// A font that draws GLYPHS: the icon families in order, at `pixel_size`.
QFont icon_font(int pixel_size = 16);

// True when one of the Windows icon fonts is installed; decided once.
bool segoe_icon_font_installed();

// Registers the committed free icon font with the font database (needs a
// QGuiApplication). Call once at start, before any icon is shown. Returns
// false, with a diagnostic line, when the file is missing or unusable.
bool load_icon_fonts();
