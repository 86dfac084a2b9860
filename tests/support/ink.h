#pragma once

// Where something dark was drawn in a render: for checks of which edge a
// text sits at, whatever its font or length; and how much of a colour was
// drawn, for checks of a look without reading its style sheet.

#include <QChar>
#include <QRect>
#include <QString>
#include <functional>

class QColor;
class QImage;

struct InkSpan {
    int left = 0;
    int right = -1;
    bool empty() const { return right < left; }
};

// The columns of `area` (the whole image when empty) that hold a pixel
// darker than `threshold` (grey level 0-255).
InkSpan ink_span(const QImage& image, const QRect& area = QRect(), int threshold = 128);

// Whether a line of text ends, at its left or right, in a dot low on the
// line, as a cut text ending in "…" does, rather than in a letter cut
// through. `dot_width` is about the width of one of the ellipsis's dots.
bool ends_in_a_dot(const QImage& image, bool at_left, int dot_width);

// Pixels of `area` (the whole image when empty) within `tolerance` of
// `colour` in each channel.
int colour_pixels(const QImage& image, const QColor& colour, const QRect& area = QRect(),
                  int tolerance = 6);
// The same as a share of the area's pixels.
double colour_share(const QImage& image, const QColor& colour, const QRect& area = QRect(),
                    int tolerance = 6);

// The columns that change where `draw` renders `text` with the character at
// `index` swapped for `stand_in` (one of the same direction class and
// another shape): that character's, and, when the two differ in width, the
// rest of its line on the side away from the alignment. So in a text at
// the right edge `right` is where that character ends.
InkSpan drawn_span(const std::function<QImage(const QString&)>& draw, const QString& text,
                   qsizetype index, QChar stand_in);
