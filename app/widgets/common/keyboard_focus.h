#pragma once

// Where the keyboard focus goes: Tab order in reading order, a control held
// while its request runs without losing the focus, and Return pressing the
// focused button.

#include <QList>

class QApplication;
class QWidget;

// Tab visits `controls` in this order, from where the first one stands.
void chain_tab_order(const QList<QWidget*>& controls);

// Makes `first` the first Tab stop inside `container`, the others keeping
// their order after it (a header built apart from its page joins the chain
// at its end). `container` must be inside its window: a window's own chain
// is a circle, where Qt takes any order as already right.
void lead_tab_order(QWidget* container, QWidget* first);

// The first control inside `container` that Tab stops at and that is shown
// and enabled now, or null.
QWidget* first_tab_stop(QWidget* container);

// Holds a control while its request runs, or releases it. Disabling the
// focused control would throw the focus to the next one in the chain, so
// that one stays enabled and focused and only refuses to be pressed again
// (a text field turns read-only); any other control is disabled.
void set_held(QWidget* control, bool held);

// Return and Enter press the focused push or tool button, as Space does:
// the desktops operators use do so. Once per application.
void install_return_presses_buttons(QApplication& app);
