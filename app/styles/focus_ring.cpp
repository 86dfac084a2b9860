/*
 * Strokes a rounded ring inside a rectangle. The widget overload checks focus and opens a painter,
 * then passes through the FOCUS overload to the one that draws.
 */
#include "app/styles/focus_ring.h"

#include "app/styles/palette.h"

#include <QPainter>
#include <QWidget>

void paint_focus_ring(QPainter& painter, const QRectF& outer, qreal radius) {
    paint_focus_ring(painter, outer, radius, QColor(QLatin1String(FOCUS)));
}

void paint_focus_ring(QPainter& painter, const QRectF& outer, qreal radius, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen centred half its width inside the edge covers whole pixels.
    constexpr qreal half = FOCUS_RING_WIDTH / 2.0;
    painter.setPen(QPen(colour, FOCUS_RING_WIDTH));
    painter.setBrush(Qt::NoBrush);
    // With a width of 2, a 100 by 40 rectangle is inset to 98 by 38 and radius 8 becomes 7, so the
    // stroke's outer edge keeps radius 8.
    painter.drawRoundedRect(outer.adjusted(half, half, -half, -half), radius - half, radius - half);
    painter.restore();
}

void paint_focus_ring(QWidget& widget, qreal radius) {
    if (!widget.hasFocus()) {
        return;
    }
    QPainter painter(&widget);
    paint_focus_ring(painter, QRectF(widget.rect()), radius);
}
