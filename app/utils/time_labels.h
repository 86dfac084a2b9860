#pragma once

#include "app/utils/label_calendar.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Every page writes a kind of value one way: the helpers below. Dates and
// times follow the label calendar: English with Western digits (the
// Gregorian default, the forms quoted below), or the Solar Hijri calendar
// in Persian with Persian digits ("۱۲ دی ۱۴۰۵"). Durations are always
// "HHh MMm".

// Server times are local wall-clock strings "YYYY-MM-DD HH:MM:SS" without a
// zone. The result keeps those fields as they are; it is held as UTC only so
// that no local zone rule shifts it, and it is never converted.
std::optional<QDateTime> parse_server_datetime(const std::optional<QString>& value);

// The time label a message the client has just added itself carries in its
// record, until the server's record gives it a time; it is shown as
// just_now_text().
inline const QString JUST_NOW = QStringLiteral("Now");
// "Now", or "اکنون".
QString just_now_text();
// "Today" and "Yesterday", or "امروز" and "دیروز".
QString today_text();
QString yesterday_text();

// Western digits turned into Persian ones (U+06F0…); the rest as it is.
QString persian_digits(const QString& text);
// A count in the label calendar's digits: "12", or "۱۲".
QString label_number(qint64 value);

// A span of time: "HHh MMm", hours with at least two digits; seconds are
// rounded to whole ones (halves to even) and then dropped, less than none is 0.
QString duration_text(double seconds);

// A calendar day: "May 15, 2025" ("۲۵ اردیبهشت ۱۴۰۴").
QString date_text(const QDate& day);
// A moment: "May 15, 2025 at 09:10" ("۲۵ اردیبهشت ۱۴۰۴، ساعت ۰۹:۱۰").
QString date_time_text(const QDateTime& moment);
// A day of a chart's axis: "05/15" ("۰۲/۲۵"), month first.
QString numeric_month_day(const QDate& day);

// "HH:MM" of a server time (Persian digits in the Solar Hijri calendar); an
// unparsable value as given; absent gives "".
QString compact_time(const std::optional<QString>& value);

// The conversation list's label of a message time, compared with the
// server's own current time (never the local clock): "HH:MM" for today,
// "Yesterday", "Mon DD" within the last year, else "Mon DD, YYYY"; in the
// Solar Hijri calendar "دیروز", "۱۲ دی" and "۱۲ دی ۱۴۰۳".
QString conversation_time_label(const std::optional<QString>& message_time,
                                const std::optional<QString>& server_now = std::nullopt);
