#include "app/widgets/charts/waveform.h"

#include <QPainter>

Waveform::Waveform(QWidget* parent)
    : QWidget(parent) {
    setMinimumWidth(150);
    setFixedHeight(34);
}

void Waveform::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor("#BFD1FF"), 2, Qt::SolidLine, Qt::RoundCap));
    const double step = width() / 18.0;
    for (int i = 0; i < 18; ++i) {
        const double x = step * (i + 0.5);
        const double h = BAR_HEIGHTS[i];
        painter.drawLine(QPointF(x, (height() - h) / 2), QPointF(x, (height() + h) / 2));
    }
}
