#pragma once

// The fonts of the painted timeline, one per text role of its items, made
// from the view's own font (the application font) at the role's pixel size.

#include <QFont>

struct MessageFonts {
    explicit MessageFonts(const QFont& base = QFont());

    QFont body;         // 14px
    QFont caption;      // 12px
    QFont caption_bold; // 12px, weight 600 (the bot header)
    QFont card_title;   // 15px, weight 600
    QFont warning;      // 14px, weight 600
    QFont mark;         // 11px, weight 600 (delivered)
    QFont tile_pdf;     // 10px, weight 800
    QFont tile_file;    // 9px, weight 800
    QFont glyph;        // icon font, 14px
};
