/*
 * Strokes an unfilled, antialiased outline over a widget that has focus.
 */
#include "app/widgets/navigation/focus_ring.h"

#include "app/styles/palette.h"

#include <QPainter>
#include <QWidget>

void paint_focus_ring(QWidget& widget) {
    if (!widget.hasFocus()) {
        return;
    }
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(QLatin1String(PRIMARY)), 1));
    painter.setBrush(Qt::NoBrush);
    // On a 48 px high widget the ring runs from y 1 to 46, so its stroke is not clipped.
    painter.drawRoundedRect(QRectF(widget.rect().adjusted(1, 1, -2, -2)), 8, 8);
}
