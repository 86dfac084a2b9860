/*
 * Paints a percentage, clamped once at construction, as a thick arc over a full track, both drawn
 * on a square that follows the widget's size.
 */
#include "app/widgets/charts/donut_chart.h"

#include "app/styles/palette.h"
#include "app/utils/text_direction.h"
#include "app/widgets/charts/chart_font.h"

#include <QPainter>
#include <algorithm>

DonutChart::DonutChart(int percent, QWidget* parent)
    : QWidget(parent)
    , percent_(std::clamp(percent, 0, 100)) {
    setMinimumSize(170, 170);
    setAccessibleName(QStringLiteral("نرخ حل: %1 درصد").arg(percent_));
}

QRectF DonutChart::ring_rect() const {
    // The shorter side sets the size, so the ring stays round. It leaves 14 pixels at each edge,
    // more than the 9 by which half the pen overhangs the outline.
    const double side = std::min(width(), height()) - 28;
    return QRectF((width() - side) / 2, (height() - side) / 2, side, side);
}

void DonutChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_left_to_right(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = ring_rect();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(CHART_TRACK), 18, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(ring);
    painter.setPen(QPen(QColor(SUCCESS), 18, Qt::SolidLine, Qt::RoundCap));
    // Multiplying before the integer division keeps the precision: 91 percent gives 5241 of 5760
    // sixteenths of a degree, drawn clockwise from the top.
    painter.drawArc(ring, 1440, -int(5760 * percent_ / 100));
    painter.setPen(QColor(TEXT));
    painter.setFont(chart_font(22, QFont::Bold));
    painter.drawText(ring, Qt::AlignCenter, QString::number(percent_) + u'%');
}
