/*
 * Paints a fixed-size ring whose coloured arc covers a percentage fixed at construction, with the
 * number and a caption inside it.
 */
#include "app/widgets/charts/circular_progress.h"

#include "app/styles/palette.h"
#include "app/utils/text_direction.h"
#include "app/widgets/charts/chart_font.h"

#include <QPainter>
#include <algorithm>

// Clamping here keeps the arc within one full turn, and the accessible name reads the clamped
// value.
CircularProgress::CircularProgress(int percent, QWidget* parent)
    : QWidget(parent)
    , percent_(std::clamp(percent, 0, 100)) {
    setFixedSize(112, 112);
    setAccessibleName(QStringLiteral("%1 درصد گذشته").arg(percent_));
}

void CircularProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_left_to_right(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 9-pixel pen is centred on the ring's outline and reaches 4.5 pixels outside it, so the
    // 12-pixel inset keeps it uncut.
    const QRect ring(12, 12, width() - 24, height() - 24);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(DANGER_TRACK), 9, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(ring);
    painter.setPen(QPen(QColor(DANGER), 9, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree: 1440 is 12 o'clock, and a negative span runs
    // clockwise. 25 percent spans -1440, a quarter turn.
    painter.drawArc(ring, 1440, -int(5760 * percent_ / 100));

    painter.setPen(QColor(TEXT));
    painter.setFont(chart_font(16, QFont::DemiBold));
    painter.drawText(QRect(0, 30, width(), 32), Qt::AlignCenter, QString::number(percent_) + u'%');
    painter.setPen(QColor(MUTED));
    painter.setFont(chart_font(9));
    painter.drawText(QRect(0, 58, width(), 24), Qt::AlignCenter, QStringLiteral("elapsed"));
}
