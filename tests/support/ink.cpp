/*
 * Reads renders by scanning pixels, so a check can judge where text sits without knowing its font.
 * ink_span is the base: ink_rows asks it row by row for the vertical extent, and ends_in_a_dot
 * builds on both. The colour functions count in a box clipped the same way, while drawn_span finds
 * a character by comparing two renders, not by looking for dark pixels.
 */
#include "support/ink.h"

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace {

// The first and last rows of `area` that hold ink.
std::pair<int, int> ink_rows(const QImage& image, const QRect& area) {
    int top = -1;
    int bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // `area` needs a width above 0: an empty rect would make ink_span search the whole image.
        if (!ink_span(image, QRect(area.left(), y, area.width(), 1)).empty()) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    return {top, bottom};
}

} // namespace

bool ends_in_a_dot(const QImage& image, bool at_left, int dot_width) {
    const InkSpan ink = ink_span(image);
    if (ink.empty()) {
        return false;
    }
    const int left = at_left ? ink.left : ink.right - dot_width;
    const auto [top, bottom] = ink_rows(image, QRect(left, 0, dot_width + 1, image.height()));
    const auto [line_top, line_bottom] =
        ink_rows(image, QRect(ink.left, 0, ink.right - ink.left + 1, image.height()));
    // A dot is at most 4 rows tall and starts below the line's middle: in a line inked from row 4
    // to 20, a dot on rows 18 to 20 passes, while a stem from 4 to 20 is too tall.
    return top >= 0 && bottom - top <= 3 && top > (line_top + line_bottom) / 2;
}

InkSpan ink_span(const QImage& image, const QRect& area, int threshold) {
    const QRect box = (area.isEmpty() ? image.rect() : area).intersected(image.rect());
    // Starts inverted, so the span stays empty when no ink is found.
    InkSpan span{box.right() + 1, -1};
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            // qGray ignores alpha, so a transparent black pixel counts as ink.
            if (qGray(image.pixel(x, y)) < threshold) {
                span.left = std::min(span.left, x);
                span.right = std::max(span.right, x);
            }
        }
    }
    return span;
}

int colour_pixels(const QImage& image, const QColor& colour, const QRect& area, int tolerance) {
    const QRect box = (area.isEmpty() ? image.rect() : area).intersected(image.rect());
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) <= tolerance &&
                 std::abs(c.green() - colour.green()) <= tolerance &&
                 std::abs(c.blue() - colour.blue()) <= tolerance;
        }
    }
    return n;
}

double colour_share(const QImage& image, const QColor& colour, const QRect& area, int tolerance) {
    const QRect box = (area.isEmpty() ? image.rect() : area).intersected(image.rect());
    // The box is clipped, so parts of `area` off the image do not dilute the share. An empty box
    // must not go on to colour_pixels, which would count the whole image.
    return box.isEmpty() ? 0.0
                         : double(colour_pixels(image, colour, box, tolerance)) /
                               (double(box.width()) * box.height());
}

InkSpan drawn_span(const std::function<QImage(const QString&)>& draw, const QString& text,
                   qsizetype index, QChar stand_in) {
    const QImage whole = draw(text);
    QString swapped = text;
    swapped[index] = stand_in;
    const QImage other = draw(swapped);
    InkSpan span{whole.width(), -1};
    for (int x = 0; x < whole.width() && x < other.width(); ++x) {
        for (int y = 0; y < whole.height() && y < other.height(); ++y) {
            // Any difference counts, so `draw` has to give the same pixels for the same text.
            if (whole.pixel(x, y) != other.pixel(x, y)) {
                span.left = std::min(span.left, x);
                span.right = std::max(span.right, x);
            }
        }
    }
    return span;
}
