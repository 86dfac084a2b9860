#pragma once

// One line of text that a painted row draws in place of a label: cut with
// "…" at its own end when the box is narrower, and kept to the box as a
// label keeps to its rectangle, however far marks stacked on a letter
// reach above or below the line.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

// `rtl` is the text's paragraph direction; `side` the absolute edge of the
// box it stands at (Qt::AlignLeft or Qt::AlignRight), centred vertically.
void draw_painted_line(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                       const QColor& colour, bool rtl, Qt::Alignment side);
