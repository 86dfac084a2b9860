#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// Every page writes a kind of value one way: the helpers below. They are
// English with Western digits, like every time label.

// Server times are local wall-clock strings "YYYY-MM-DD HH:MM:SS" without a
// zone. The result keeps those fields as they are; it is held as UTC only so
// that no local zone rule shifts it, and it is never converted.
std::optional<QDateTime> parse_server_datetime(const std::optional<QString>& value);

// The time label of a message the client has just added itself, until the
// server's record gives it a time.
inline const QString JUST_NOW = QStringLiteral("Now");

// A span of time: "HHh MMm", hours with at least two digits; seconds are
// rounded to whole ones (halves to even) and then dropped, less than none is 0.
QString duration_text(double seconds);

// A calendar day: "May 15, 2025".
QString date_text(const QDate& day);
// A moment: "May 15, 2025 at 09:10".
QString date_time_text(const QDateTime& moment);

// "HH:MM" of a server time; an unparsable value as given; absent gives "".
QString compact_time(const std::optional<QString>& value);

// The conversation list's label of a message time, compared with the
// server's own current time (never the local clock): "HH:MM" for today,
// "Yesterday", "Mon DD" within the last year, else "Mon DD, YYYY".
QString conversation_time_label(const std::optional<QString>& message_time,
                                const std::optional<QString>& server_now = std::nullopt);
