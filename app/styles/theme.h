#pragma once

#include "app/styles/palette.h"

#include <QList>
#include <QSize>
#include <QString>

// Replaced by the loaded font's family before the sheet is applied.
inline constexpr char FONT_TOKEN[] = "__VARZANO_FONT__";

// The padding inside the composer's frameless input.
inline constexpr int COMPOSER_INPUT_PADDING = 4;

// The application stylesheet: standard widgets plus the hooks pages set
// (label `role`, frame `card`/`softCard`/`noteCard`/`errorCard`, button
// `variant`, `iconButton`/`danger`, label `badge` and `tag`, object names
// appRoot, pageRoot, whiteSurface, divider), then the looks of single widgets
// and page parts (label `banner`, `trend`, `glyph`, `glyphs`; the channel
// badge's `channel` and `compact`; the inbox tabs' `tab` and `selected`; and
// the object names the parts carry).
extern const QString APP_QSS;

// A badge variant's colours and padding (horizontal, vertical), for the
// style sheet and for painters that draw the same badge.
struct BadgeLook {
    const char* name;
    const char* background;
    const char* ink;
    QSize padding;
};
const QList<BadgeLook>& badge_looks();
// The look of a variant by name; unknown names get the first.
const BadgeLook& badge_look(const char* name);
