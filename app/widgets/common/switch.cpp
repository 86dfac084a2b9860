/*
 * Paints a checkable QAbstractButton as a rounded track with a round knob; the base class keeps
 * the state and handles the clicks.
 */
#include "app/widgets/common/switch.h"

#include "app/styles/focus_ring.h"
#include "app/styles/palette.h"
#include "app/widgets/common/accessible_controls.h"

#include <QPainter>

Switch::Switch(bool checked, QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setChecked(checked);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    install_accessible_controls();
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(isChecked() ? PRIMARY : TRACK));
    const QRect track(MARGIN, MARGIN, TRACK_SIZE.width(), TRACK_SIZE.height());
    painter.drawRoundedRect(track, 9, 9);
    painter.setBrush(QColor(SURFACE));
    // QRect::right() is left + width - 1, hence the + 1: a track from 3, 40 wide, has right() 42,
    // so the knob starts at 25 when on and at 5 when off, 2 pixels from its end.
    const int knob_x = isChecked() ? track.right() + 1 - 16 - 2 : track.left() + 2;
    painter.drawEllipse(QRect(knob_x, track.top() + 1, 16, 16));
    if (hasFocus()) {
        paint_focus_ring(painter, QRectF(rect()), 9 + MARGIN);
    }
}
