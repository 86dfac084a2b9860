#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Server times are local wall-clock strings "YYYY-MM-DD HH:MM:SS" without a
// zone. The result keeps those fields as they are; it is held as UTC only so
// that no local zone rule shifts it, and it is never converted.
std::optional<QDateTime> parse_server_datetime(const std::optional<QString>& value);

// "HH:MM" of a server time; an unparsable value as given; absent gives "".
QString compact_time(const std::optional<QString>& value);

// The conversation list's label of a message time, compared with the
// server's own current time (never the local clock): "HH:MM" for today,
// "Yesterday", "Mon DD" within the year, else "YYYY-MM-DD". English always.
QString conversation_time_label(const std::optional<QString>& message_time,
                                const std::optional<QString>& server_now = std::nullopt);
