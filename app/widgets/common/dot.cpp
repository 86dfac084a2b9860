/*
 * Paints a smooth circle filling a fixed square; a colour change only schedules a repaint, so
 * several in a row can share one.
 */
#include "app/widgets/common/dot.h"

#include <QPainter>

Dot::Dot(const QString& color, int size, QWidget* parent)
    : QWidget(parent)
    , color_(color) {
    setFixedSize(size, size);
}

void Dot::set_color(const QString& color) {
    color_ = QColor(color);
    update();
}

void Dot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(rect());
}
