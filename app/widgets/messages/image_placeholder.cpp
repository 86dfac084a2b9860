/*
 * Paints a fixed little landscape, a disc over a jagged hill, from palette colours, with
 * coordinates local to the given origin.
 */
#include "app/widgets/messages/image_placeholder.h"

#include "app/styles/palette.h"

#include <QPainter>
#include <QPolygonF>

void ImagePlaceholder::paint(QPainter& painter, const QPoint& origin) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    painter.setPen(QPen(QColor(PLACEHOLDER_BORDER), 1));
    painter.setBrush(QColor(PRIMARY_TINT));
    // One pixel less than SIZE each way, 219 by 117, keeps the right and bottom border strokes
    // inside the area.
    painter.drawRoundedRect(QRectF(0, 0, SIZE.width() - 1, SIZE.height() - 1), 8, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(PRIMARY_LIGHT));
    painter.drawEllipse(QRectF(38, 25, 22, 22));
    painter.setBrush(QColor(PRIMARY_MID));
    painter.drawPolygon(QPolygonF{QPointF(25, 95), QPointF(78, 48), QPointF(112, 78),
                                  QPointF(150, 40), QPointF(200, 95)});
    painter.restore();
}
