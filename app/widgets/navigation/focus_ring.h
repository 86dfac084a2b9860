#pragma once

class QWidget;

// The sign of keyboard focus that the column's entries draw over
// themselves: a PRIMARY 1 px rounded ring just inside the edge. Call at the
// end of paintEvent; draws nothing without focus.
void paint_focus_ring(QWidget& widget);
