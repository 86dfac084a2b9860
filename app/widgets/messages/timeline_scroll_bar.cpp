/*
 * Remembers the handle's rectangle and whether the value was at either end when last painted, and
 * passes a range or value change to QScrollBar only if these now differ. Holds nest through a
 * counter: changes under them are just noted, and the last one to end compares once.
 */
#include "app/widgets/messages/timeline_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

TimelineScrollBar::TimelineScrollBar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent) {}

TimelineScrollBar::Hold::Hold(TimelineScrollBar& bar)
    : bar_(bar) {
    ++bar_.holds_;
}

TimelineScrollBar::Hold::~Hold() {
    if (--bar_.holds_ > 0 || !bar_.held_change_) {
        return;
    }
    bar_.held_change_ = false;
    if (!bar_.looks_painted()) {
        bar_.update();
    }
}

TimelineScrollBar::Look TimelineScrollBar::look() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return Look{
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() <= minimum(), value() >= maximum()};
}

bool TimelineScrollBar::looks_painted() const {
    return painted_ && look() == *painted_;
}

void TimelineScrollBar::sliderChange(SliderChange change) {
    if (change != SliderRangeChange && change != SliderValueChange) {
        QScrollBar::sliderChange(change);
    } else if (holds_ > 0) {
        held_change_ = true;
    } else if (!looks_painted()) {
        QScrollBar::sliderChange(change);
    }
}

void TimelineScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    // Until the first paint sets this, every comparison counts as different, so no early change is
    // dropped.
    painted_ = look();
}
