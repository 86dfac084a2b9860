/*
 * Carries the calendar choice between the settings store and the label calendar, keeping no copy
 * in the object. The stored choice is read at construction and at each session change; the key is
 * built anew each time, so it follows the current scope.
 */
#include "app/state/calendar_setting.h"

#include "app/state/app_state.h"

#include <QSettings>

namespace {
const QString JALALI = QStringLiteral("jalali");
const QString GREGORIAN = QStringLiteral("gregorian");
} // namespace

CalendarSetting::CalendarSetting(AppState& state, QObject* parent)
    : QObject(parent)
    , state_(state) {
    connect(&LabelCalendarSignal::instance(), &LabelCalendarSignal::changed, this,
            &CalendarSetting::changed);
    connect(&state_, &AppState::session_changed, this, &CalendarSetting::load);
    load();
}

std::optional<QString> CalendarSetting::key() const {
    const std::optional<QString> scope = state_.scope_key();
    return scope ? std::optional<QString>(QStringLiteral("preferences/calendar/") + *scope)
                 : std::nullopt;
}

void CalendarSetting::load() {
    const std::optional<QString> at = key();
    // With no scope the label calendar stays as it was.
    if (!at) {
        return;
    }
    // Any stored text other than "jalali" reads as Gregorian.
    const bool jalali = QSettings().value(*at, GREGORIAN).toString() == JALALI;
    set_label_calendar(jalali ? LabelCalendar::Jalali : LabelCalendar::Gregorian);
}

void CalendarSetting::set_calendar(LabelCalendar calendar) {
    if (const std::optional<QString> at = key()) {
        QSettings().setValue(*at, calendar == LabelCalendar::Jalali ? JALALI : GREGORIAN);
    }
    set_label_calendar(calendar);
}
