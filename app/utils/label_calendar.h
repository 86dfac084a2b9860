#pragma once

// The calendar every date and time label is written in, one choice for the
// whole program: the formatters in time_labels read it, so every page
// follows it without code of its own, and views that keep laid-out labels
// redraw on LabelCalendarSignal::changed. GUI thread only.

#include <QObject>

enum class LabelCalendar {
    Gregorian, // English month names, Western digits: the default
    Jalali,    // the Solar Hijri calendar, Persian month names and digits
};

LabelCalendar label_calendar();
// Signals only when the calendar changes.
void set_label_calendar(LabelCalendar calendar);

class LabelCalendarSignal : public QObject {
    Q_OBJECT
public:
    static LabelCalendarSignal& instance();

Q_SIGNALS:
    void changed();

private:
    LabelCalendarSignal() = default;
};
