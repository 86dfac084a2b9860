#include "app/widgets/common/switch.h"

#include "app/styles/palette.h"

#include <QPainter>

Switch::Switch(bool checked, QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setChecked(checked);
    setFixedSize(42, 22);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Toggle"));
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(isChecked() ? PRIMARY : TRACK));
    painter.drawRoundedRect(QRect(1, 2, width() - 2, height() - 4), 9, 9);
    painter.setBrush(QColor(SURFACE));
    const int knob_x = isChecked() ? width() - 16 - 3 : 3;
    painter.drawEllipse(QRect(knob_x, 3, 16, 16));
    if (hasFocus()) {
        painter.setPen(QPen(QColor(PRIMARY), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 10, 10);
    }
}
