#pragma once

#include <QFont>
#include <QStringList>

// Chart text: "Segoe UI Variable" where Windows has it, else the
// application's own font.
QFont chart_font(int point_size, QFont::Weight weight = QFont::Normal);

// Every how many-th of `labels`, placed one per `spacing` pixels, can be
// drawn in `font` without two running into each other (1 when all can).
// Charts count from the last label, so the latest day always has its own.
qsizetype label_stride(const QFont& font, const QStringList& labels, double spacing);
