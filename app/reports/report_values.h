#pragma once

// Tolerant readers of report figures. Servers name the same figure in
// several ways and send it as a number or as text (Persian digits, thousands
// separators, a percent sign, a ratio, seconds or minutes or hours, a ready
// text); each reader tries its keys in a fixed order and yields nothing,
// never an error, when there is nothing usable. Absent values are
// QJsonValue::Undefined on the way in and std::nullopt on the way out.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace reports {

// Extended Arabic-Indic digits to ASCII, the Arabic thousands and decimal
// separators to "," and ".". Arabic-Indic digits (U+0660…) are left alone.
extern const QList<std::pair<QChar, QChar>> PERSIAN_DIGITS;
QString translate_digits(const QString& text);

// Value of the first key that is present and neither null nor "" (0, false,
// [] and {} count), else Undefined. Only that key decides: a value that
// later fails to convert does not make the other keys count.
QJsonValue first(const QJsonObject& record, const QStringList& keys);

// A finite number from a JSON number or a decimal text (Persian digits,
// "," and "%" allowed); booleans, containers and everything else: absent.
std::optional<double> number(const QJsonValue& value);

// Nearest integer, exact halves to the even neighbour; absent when the
// value does not fit in 64 bits.
std::optional<qint64> integer(const QJsonValue& value);

// 0…100; values from 0 to 1 are ratios.
std::optional<int> percent(const QJsonValue& value);

// The response time as the page shows it, in the one form of durations
// (duration_text): seconds, then minutes, then hours, then an "H:M" or
// "H:M:S" text; other text as it came.
std::optional<QString> duration_display(const QJsonObject& record);

// The response time in hours for the chart: hours, then minutes, then
// seconds, then an "H:M" or "H:M:S" text.
std::optional<double> duration_hours(const QJsonObject& record);

// "MM/DD" of a date or date-time text (numeric_month_day, so in the label
// calendar); other text as it is; empty: "—".
QString day_label(const QJsonValue& value);

inline const QStringList SECONDS_KEYS{QStringLiteral("avg_response_seconds"),
                                      QStringLiteral("average_response_seconds"),
                                      QStringLiteral("response_seconds")};
inline const QStringList MINUTES_KEYS{QStringLiteral("avg_response_minutes"),
                                      QStringLiteral("average_response_minutes"),
                                      QStringLiteral("response_minutes")};
inline const QStringList HOURS_KEYS{QStringLiteral("avg_response_hours"),
                                    QStringLiteral("average_response_hours"),
                                    QStringLiteral("response_hours")};
inline const QStringList TIME_TEXT_KEYS{QStringLiteral("avg_response_time"),
                                        QStringLiteral("average_response_time"),
                                        QStringLiteral("response_time")};

inline constexpr QChar EM_DASH{0x2014};

} // namespace reports
