#pragma once

// The sign of keyboard focus that painted controls draw over themselves: a
// FOCUS ring FOCUS_RING_WIDTH wide just inside the edge, so it needs no room
// beyond the control and never moves what the control shows. The style
// sheet's focus borders have the same colour and width.

#include <QtGlobal>

class QColor;
class QPainter;
class QRectF;
class QWidget;

inline constexpr int FOCUS_RING_WIDTH = 2;

// A ring whose outer edge is `outer`, its outer corners rounded by `radius`.
void paint_focus_ring(QPainter& painter, const QRectF& outer, qreal radius);
void paint_focus_ring(QPainter& painter, const QRectF& outer, qreal radius, const QColor& colour);

// Over the widget's own edge, when it has focus. Call at the end of
// paintEvent.
void paint_focus_ring(QWidget& widget, qreal radius = 8);
