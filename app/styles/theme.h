#pragma once

#include <QString>

// Replaced by the loaded font's family before the sheet is applied.
inline constexpr char FONT_TOKEN[] = "__VARZANO_FONT__";

// The application stylesheet.
extern const QString APP_QSS;
