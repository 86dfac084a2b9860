#pragma once

#include <QFont>

// Chart text: "Segoe UI Variable" where Windows has it, else the
// application's own font.
QFont chart_font(int point_size, QFont::Weight weight = QFont::Normal);
