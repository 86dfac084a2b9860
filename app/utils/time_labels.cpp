/*
 * Writes dates, times and durations as labels, and reads the server's timestamps. Most labels ask
 * label_calendar on every call and take either the Jalali form with Persian digits or the English
 * Gregorian one, so a changed setting shows in the next label written. Server text passes through
 * parse_server_datetime first; the label functions that take raw server text show it unchanged
 * when it does not parse. Clock times are printed as the QDateTime holds them, without a time zone
 * conversion.
 */
#include "app/utils/time_labels.h"

#include <QCalendar>
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <limits>

namespace {

constexpr const char* MONTHS[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool jalali() {
    return label_calendar() == LabelCalendar::Jalali;
}

// Built once: labels are written for every message of a timeline.
const QCalendar& jalali_calendar() {
    static const QCalendar calendar(QCalendar::System::Jalali);
    return calendar;
}

// Filled on the first call and then kept. The list starts at 0 while months start at 1, so readers
// subtract one.
const QStringList& jalali_months() {
    static const QStringList names = [] {
        const QLocale persian(QLocale::Persian, QLocale::Iran);
        QStringList out;
        for (int month = 1; month <= 12; ++month) {
            out << jalali_calendar().monthName(persian, month);
        }
        return out;
    }();
    return names;
}

// Needs the parts of a valid date, since the month is used as an index without a check.
QString jalali_month_day(const QCalendar::YearMonthDay& parts) {
    return persian_digits(QString::number(parts.day)) + u' ' + jalali_months().at(parts.month - 1);
}

// Reads exactly `count` ASCII digits at `pos`.
std::optional<int> digits(const QString& text, qsizetype pos, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// Two is a minimum width: 7 gives "07", and a longer number is kept whole.
QString two_digits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString hour_minute(const QDateTime& t) {
    const QString text = two_digits(t.time().hour()) + u':' + two_digits(t.time().minute());
    return jalali() ? persian_digits(text) : text;
}

// The date must be valid, as its month indexes the table. The English day is padded here, "Mar
// 05", while date_text writes "Mar 5, 2024".
QString month_day(const QDate& d) {
    if (jalali()) {
        return jalali_month_day(jalali_calendar().partsFromDate(d));
    }
    return QString::fromLatin1(MONTHS[d.month() - 1]) + u' ' + two_digits(d.day());
}

} // namespace

QString label_number(qint64 value) {
    const QString text = QString::number(value);
    return jalali() ? persian_digits(text) : text;
}

QString persian_digits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c >= u'0' && c <= u'9') {
            // U+06F0 is the Persian zero and the ten digits follow in order, so '7' becomes
            // U+06F7. Signs and separators pass through unchanged.
            c = QChar(char16_t(0x06F0 + (c.unicode() - u'0')));
        }
    }
    return out;
}

QString just_now_text() {
    return jalali() ? QStringLiteral("اکنون") : JUST_NOW;
}

QString today_text() {
    return jalali() ? QStringLiteral("امروز") : QStringLiteral("Today");
}

QString yesterday_text() {
    return jalali() ? QStringLiteral("دیروز") : QStringLiteral("Yesterday");
}

QString duration_text(double seconds) {
    // 2^63: the first double that no longer fits in a qint64.
    constexpr double LIMIT = 9223372036854775808.0;
    // Negative input counts as zero, and so does NaN, because std::max keeps its first argument
    // when the comparison fails. Rounding comes before the split: 59.6 seconds become 60 and show
    // as "00h 01m".
    const double whole = std::nearbyint(std::max(0.0, seconds));
    // Converting a double outside the range of qint64 is undefined, so larger values and infinity
    // take the maximum instead.
    const qint64 s = whole < LIMIT ? qint64(whole) : std::numeric_limits<qint64>::max();
    const QLatin1Char zero('0');
    // Leftover seconds are cut off: 3725 gives 1 hour and 125 / 60 = 2 minutes, "01h 02m". Hours
    // widen beyond two digits when needed.
    return QStringLiteral("%1h %2m").arg(s / 3600, 2, 10, zero).arg(s % 3600 / 60, 2, 10, zero);
}

QString date_text(const QDate& day) {
    if (jalali()) {
        const QCalendar::YearMonthDay parts = jalali_calendar().partsFromDate(day);
        return jalali_month_day(parts) + u' ' + persian_digits(QString::number(parts.year));
    }
    // A fixed locale keeps the month names English whatever the system's language.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(day, QStringLiteral("MMM d, yyyy"));
}

QString date_time_text(const QDateTime& moment) {
    if (jalali()) {
        return date_text(moment.date()) + QStringLiteral("، ساعت ") + hour_minute(moment);
    }
    return date_text(moment.date()) + QStringLiteral(" at ") + hour_minute(moment);
}

QString numeric_month_day(const QDate& day) {
    if (jalali()) {
        const QCalendar::YearMonthDay parts = jalali_calendar().partsFromDate(day);
        return persian_digits(two_digits(parts.month) + u'/' + two_digits(parts.day));
    }
    return two_digits(day.month()) + u'/' + two_digits(day.day());
}

std::optional<QDateTime> parse_server_datetime(const std::optional<QString>& value) {
    // 0123456789012345678
    // YYYY-MM-DD HH:MM:SS
    if (!value || value->size() != 19) {
        return std::nullopt;
    }
    const QString& s = *value;
    if (s[4] != u'-' || s[7] != u'-' || s[10] != u' ' || s[13] != u':' || s[16] != u':') {
        return std::nullopt;
    }
    const auto year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
    const auto hour = digits(s, 11, 2), minute = digits(s, 14, 2), second = digits(s, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *year < 1) {
        return std::nullopt;
    }
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second);
    // Digits alone can still name no real day or time, such as 2023-02-30 or 25:00:00; those are
    // refused here.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return QDateTime(date, time, Qt::UTC);
}

// Unreadable text is returned as it came, and an absent value gives "".
QString compact_time(const std::optional<QString>& value) {
    if (const auto t = parse_server_datetime(value)) {
        return hour_minute(*t);
    }
    return value.value_or(QString());
}

// The label gets longer with the message's age: clock time, yesterday, month and day, then the
// date with its year. Without a readable server time the age is unknown and only the clock time is
// shown.
QString conversation_time_label(const std::optional<QString>& message_time,
                                const std::optional<QString>& server_now) {
    const auto message = parse_server_datetime(message_time);
    if (!message) {
        return message_time.value_or(QString());
    }
    const auto now = parse_server_datetime(server_now);
    if (!now) {
        return hour_minute(*message);
    }
    // Counts calendar days, not spans of 24 hours: 23:59 to 00:01 is already 1. A message dated
    // after the server's day gives a negative count and shows its clock time.
    const qint64 day_delta = message->date().daysTo(now->date());
    if (day_delta <= 0) {
        return hour_minute(*message);
    }
    if (day_delta == 1) {
        return yesterday_text();
    }
    // Within the last year the day and month say which day it was; across
    // New Year a few days back read like the days before them.
    const QDate d = message->date();
    // The comparison is strict: with now at 2024-03-10, 2023-03-11 shows as "Mar 11", but
    // 2023-03-10 gets its year, since "Mar 10" alone would read as today.
    if (d > now->date().addYears(-1)) {
        return month_day(d);
    }
    if (jalali()) {
        return date_text(d);
    }
    return month_day(d) + QStringLiteral(", ") + QString::number(d.year());
}
