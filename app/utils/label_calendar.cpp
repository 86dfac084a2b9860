/*
 * Holds the one current calendar, storing a new choice before signalling so that directly
 * connected slots already read the new value.
 */
#include "app/utils/label_calendar.h"

namespace {
LabelCalendar current = LabelCalendar::Gregorian;
} // namespace

LabelCalendar label_calendar() {
    return current;
}

void set_label_calendar(LabelCalendar calendar) {
    if (calendar == current) {
        return;
    }
    current = calendar;
    Q_EMIT LabelCalendarSignal::instance().changed();
}

LabelCalendarSignal& LabelCalendarSignal::instance() {
    static LabelCalendarSignal signal;
    return signal;
}
