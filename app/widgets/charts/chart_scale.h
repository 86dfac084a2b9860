#pragma once

#include <QRect>
#include <QRectF>
#include <algorithm>

// y of value v on a scale from 0 to `maximum` drawn over `plot`.
inline double scale_y(const QRect& plot, double v, double maximum) {
    return plot.bottom() - v / maximum * plot.height();
}

inline double clamp_to(double v, double maximum) {
    return std::clamp(v, 0.0, maximum);
}

// `rect` moved sideways as little as needed to lie between 0 and `width`, so
// a label under the first or last point is not cut at the edge.
inline QRectF within_width(QRectF rect, int width) {
    if (rect.width() <= width) {
        rect.moveLeft(std::clamp(rect.left(), 0.0, width - rect.width()));
    }
    return rect;
}
