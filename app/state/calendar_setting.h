#pragma once

// The operator's choice of calendar for dates and times, kept per workspace
// and user in the settings store under preferences/calendar/<workspace>/<user>
// ("gregorian", the default, or "jalali") and applied to every label as the
// label calendar. Each object is a handle on that one choice: a session
// change makes it read the new operator's, a change through any handle
// reaches them all through LabelCalendarSignal. Without a session the
// choice holds for the run only. GUI thread only.

#include "app/utils/label_calendar.h"

#include <QObject>
#include <QString>
#include <optional>

class AppState;

class CalendarSetting : public QObject {
    Q_OBJECT
public:
    explicit CalendarSetting(AppState& state, QObject* parent = nullptr);

    LabelCalendar calendar() const { return label_calendar(); }
    void set_calendar(LabelCalendar calendar);

Q_SIGNALS:
    void changed();

private:
    void load();
    std::optional<QString> key() const;

    AppState& state_;
};
