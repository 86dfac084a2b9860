/*
 * Builds the timeline's text fonts from one base font, differing in pixel size and weight; the
 * icon font is made apart from that base.
 */
#include "app/widgets/messages/message_fonts.h"

#include "app/styles/icon_fonts.h"

namespace {

// Emoji come from the colour emoji font, whatever the system would fall back to.
QFont sized(const QFont& base, int pixels, int weight = QFont::Normal) {
    QFont font = with_emoji_fallback(base);
    // A pixel size replaces the base font's own size, and the weight and italic settings below
    // override its style too.
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(false);
    return font;
}

} // namespace

MessageFonts::MessageFonts(const QFont& base)
    : body(sized(base, 14))
    , caption(sized(base, 12))
    , caption_bold(sized(base, 12, QFont::DemiBold))
    , card_title(sized(base, 15, QFont::DemiBold))
    , warning(sized(base, 14, QFont::DemiBold))
    , mark(sized(base, 11, QFont::DemiBold))
    , tile_pdf(sized(base, 10, QFont::ExtraBold))
    , tile_file(sized(base, 9, QFont::ExtraBold))
    , glyph(icon_font(14)) {}
