/*
 * Funnels left-button releases and the activation keys into one clicked() signal.
 */
#include "app/widgets/common/clickable_frame.h"

#include <QKeyEvent>
#include <QMouseEvent>

ClickableFrame::ClickableFrame(QWidget* parent)
    : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ClickableFrame::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Q_EMIT clicked();
    }
    // The frame is still used after the slots return, so a slot that removes it must defer the
    // deletion, as clear_layout does.
    QFrame::mouseReleaseEvent(event);
}

void ClickableFrame::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT clicked();
        event->accept();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}
