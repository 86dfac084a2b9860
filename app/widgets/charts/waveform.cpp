/*
 * Draws eighteen bars of fixed height, centred vertically in the given area; the widget paints
 * through the same static function that callers without a widget can use.
 */
#include "app/widgets/charts/waveform.h"

#include "app/styles/palette.h"

#include <QPainter>

Waveform::Waveform(QWidget* parent)
    : QWidget(parent) {
    setMinimumWidth(150);
    setFixedHeight(34);
}

void Waveform::paint_bars(QPainter& painter, const QRectF& area, qreal played,
                          const QColor& played_colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen rest(QColor(PRIMARY_LIGHT), 2, Qt::SolidLine, Qt::RoundCap);
    QPen done = rest;
    done.setColor(played_colour);
    const double step = area.width() / 18.0;
    // Each bar stands in the middle of its slot. At a width of 180 the centres are 5, 15 and so on
    // to 175, so `played` = 0.5 colours the nine bars up to 85.
    for (int i = 0; i < 18; ++i) {
        const double x = area.left() + step * (i + 0.5);
        painter.setPen(played > 0 && x - area.left() <= played * area.width() ? done : rest);
        const double h = BAR_HEIGHTS[i];
        painter.drawLine(QPointF(x, area.top() + (area.height() - h) / 2),
                         QPointF(x, area.top() + (area.height() + h) / 2));
    }
    painter.restore();
}

void Waveform::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_bars(painter, QRectF(rect()));
}
