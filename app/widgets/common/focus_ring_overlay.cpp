/*
 * Lays a see-through child widget over its host and draws a focus ring on it while `focus_of`,
 * which may be the host itself, has the keyboard focus. Event filters on both widgets lead to
 * follow(), which sets geometry, visibility and stacking together; painting only draws the ring.
 */
#include "app/widgets/common/focus_ring_overlay.h"

#include "app/styles/focus_ring.h"
#include "app/styles/palette.h"

#include <QEvent>
#include <QPainter>

FocusRingOverlay::FocusRingOverlay(QWidget* host, QWidget* focus_of, qreal radius)
    : QWidget(host)
    , focus_of_(focus_of)
    , radius_(radius)
    , colour_(QLatin1String(FOCUS)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    host->installEventFilter(this);
    if (focus_of != host) {
        focus_of->installEventFilter(this);
    }
    // Takes over the state as it is now, since the filters only tell of later changes.
    follow();
}

bool FocusRingOverlay::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Resize:
    case QEvent::ChildAdded:
        follow();
        break;
    default:
        break;
    }
    // The base filter returns false, so the watched widgets still handle their events.
    return QWidget::eventFilter(watched, event);
}

void FocusRingOverlay::follow() {
    setGeometry(parentWidget()->rect());
    // Hidden, it is no part of what the window shows or exposes.
    setVisible(focus_of_->hasFocus());
    // Above children added after it, as a scroll area's viewport.
    raise();
}

void FocusRingOverlay::set_colour(const QColor& colour) {
    colour_ = colour;
    update();
}

void FocusRingOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_focus_ring(painter, QRectF(rect()), radius_, colour_);
}
