#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>
#include <algorithm>

// A value axis from 0 in three equal round steps, so every chart has the
// same four grid lines and the top one at or just above its largest value.
struct AxisTick {
    double value;
    QString text;
};
using AxisTicks = QList<AxisTick>;

// Counts (messages a day): steps of 1, 2, 5, 10, 20, 25, 50, 100, 200, 250,
// 500 … Nothing above 0 gives steps of 1.
AxisTicks count_ticks(double largest);

// Hours (response times): steps of 5, 10, 15, 20 seconds; 1, 2, 5, 10, 15,
// 20, 30, 40 minutes; 1, 2, 3, 4, 6, 8, 12, 24 hours; then whole days as
// counts. Every tick of an axis in the step's unit: "0m 20m 40m 60m".
// Nothing above 0 gives steps of a minute.
AxisTicks duration_ticks(double largest_hours);

// The scale's top: its last tick.
inline double axis_maximum(const AxisTicks& ticks) {
    return ticks.last().value;
}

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
