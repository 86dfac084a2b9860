/*
 * Paints a small landscape from vector shapes at fixed coordinates relative to the given origin,
 * and leaves the painter's state as it found it.
 */
#include "app/widgets/messages/image_placeholder.h"

#include <QPainter>
#include <QPolygonF>

void ImagePlaceholder::paint(QPainter& painter, const QPoint& origin) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    painter.setPen(QPen(QColor("#D6E1F5"), 1));
    painter.setBrush(QColor("#EEF4FF"));
    // One less than SIZE each way, so the outline's far edges at 219 and 117 fall within 220 by
    // 118.
    painter.drawRoundedRect(QRectF(0, 0, SIZE.width() - 1, SIZE.height() - 1), 8, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#BFD1FF"));
    painter.drawEllipse(QRectF(38, 25, 22, 22));
    painter.setBrush(QColor("#8FB0FF"));
    painter.drawPolygon(QPolygonF{QPointF(25, 95), QPointF(78, 48), QPointF(112, 78),
                                  QPointF(150, 40), QPointF(200, 95)});
    painter.restore();
}
