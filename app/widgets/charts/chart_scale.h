#pragma once

#include <QRect>
#include <algorithm>

// y of value v on a scale from 0 to `maximum` drawn over `plot`.
inline double scale_y(const QRect& plot, double v, double maximum) {
    return plot.bottom() - v / maximum * plot.height();
}

inline double clamp_to(double v, double maximum) {
    return std::clamp(v, 0.0, maximum);
}
