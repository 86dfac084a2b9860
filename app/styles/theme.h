#pragma once

#include "app/styles/palette.h"

#include <QString>

// Replaced by the loaded font's family before the sheet is applied.
inline constexpr char FONT_TOKEN[] = "__VARZANO_FONT__";

// The application stylesheet: standard widgets plus the hooks pages set
// (label `role`, frame `card`/`softCard`/`noteCard`/`errorCard`, button
// `variant`, `iconButton`/`danger`, label `badge` and `tag`, object names
// appRoot, pageRoot, whiteSurface, divider). Holds FONT_TOKEN once.
extern const QString APP_QSS;
