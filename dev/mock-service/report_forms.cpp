/*
 * Shapes one set of report figures into a JSON reply, in a form that depends on the length of the
 * period, and invents history for days without stored messages. report_reply picks one of four
 * form functions, which read the same ReportFigures and share the averaging helper, but use key
 * names and units of their own. add_history changes the figures in place, so it has to run before
 * report_reply for its days to show.
 */
#include "report_forms.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace mock {

namespace {

// The figure as a client reads it: whole seconds of the average wait.
qint64 average(qint64 total, int count) {
    // Integer division drops the rest: 100 seconds over 3 answers give 33. Without answers the
    // result is 0 rather than a division by zero.
    return count ? total / count : 0;
}

double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

QString decimal(double value, int decimals) {
    QString text = QString::number(rounded(value, decimals), 'f', decimals);
    // "12.50" reads as "12.5", "3.0" as "3".
    if (text.contains(QLatin1Char('.'))) {
        // The loop stops at the point, so "10.0" becomes "10." and then "10". Without the test for
        // a point, a text such as "120" would lose its last zero.
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    return text;
}

// The comma set by grouped() becomes the Arabic thousands separator, so the grouping has to come
// first.
QString fa(qint64 n) {
    return persian_digits(grouped(n));
}

QString fa(double value, int decimals) {
    return persian_digits(decimal(value, decimals));
}

double rate_of(const ReportFigures& f) {
    return f.total ? double(f.resolved) / f.total : 0.0;
}

// A percent of 1 or less would read as a ratio: those go as ratios.
QJsonValue percent_or_ratio(double ratio, bool as_text) {
    // A ratio of 0.004 is 0.4 percent and goes out as 0.004; 0.85 goes out as 85, with a percent
    // sign if it is text. Zero stays a percent.
    const double percent = ratio * 100;
    if (percent > 0 && percent <= 1) {
        return as_text ? QJsonValue(fa(ratio, 4)) : QJsonValue(rounded(ratio, 4));
    }
    return as_text ? QJsonValue(fa(percent, 1) + QLatin1Char('%'))
                   : QJsonValue(rounded(percent, 1));
}

QJsonObject week_form(const ReportFigures& f) {
    QJsonObject summary{{"total", f.total},
                        {"resolved", f.resolved},
                        {"open", f.open},
                        {"resolution_rate", rate_of(f)},
                        {"avg_response_seconds", average(f.response_total, f.responses)}};
    int inbound = 0;
    int outbound = 0;
    QJsonArray daily;
    for (const ReportDay& d : f.daily) {
        inbound += d.inbound;
        outbound += d.outbound;
        daily.append(QJsonObject{{"date", d.date.toString(Qt::ISODate)},
                                 {"inbound", d.inbound},
                                 {"outbound", d.outbound},
                                 {"avg_response_seconds", average(d.response_total, d.responses)}});
    }
    summary.insert("inbound", inbound);
    summary.insert("outbound", outbound);
    QJsonArray operators;
    for (const ReportOperator& o : f.operators) {
        QJsonObject row{
            {"id", o.id},         {"name", o.name},         {"avatar", o.avatar},
            {"online", o.online}, {"resolved", o.resolved}, {"satisfaction", o.satisfaction}};
        // An operator without answers gets no average at all, while a day without answers reads as
        // zero. The other forms do the same.
        if (o.responses) {
            row.insert("avg_response_seconds", average(o.response_total, o.responses));
        }
        operators.append(row);
    }
    return {{"summary", summary}, {"daily", daily}, {"operators", operators}};
}

// Averages are cut to whole seconds before they become minutes: 95 seconds give 1.6.
QJsonObject today_form(const ReportFigures& f) {
    const QJsonObject summary{
        {"resolved_count", fa(f.resolved)},
        {"total_conversations", fa(f.total)},
        {"open", fa(f.open)},
        {"resolution_percent", percent_or_ratio(rate_of(f), true)},
        {"avg_response_minutes", fa(average(f.response_total, f.responses) / 60.0, 1)}};
    QJsonArray daily;
    for (const ReportDay& d : f.daily) {
        daily.append(QJsonObject{
            {"day", d.date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")},
            {"received", fa(d.inbound)},
            {"sent", fa(d.outbound)},
            {"avg_response_minutes", fa(average(d.response_total, d.responses) / 60.0, 1)}});
    }
    QJsonArray operators;
    for (const ReportOperator& o : f.operators) {
        QJsonObject row{{"id", o.id},
                        {"operator_name", o.name},
                        {"avatar_url", o.avatar},
                        {"status", o.online ? "online" : "offline"},
                        {"resolved_conversations", fa(o.resolved)},
                        {"csat", fa(o.satisfaction, 1)}};
        if (o.responses) {
            row.insert("average_response_minutes",
                       fa(average(o.response_total, o.responses) / 60.0, 1));
        }
        operators.append(row);
    }
    return {{"summary", summary}, {"daily", daily}, {"operators", operators}};
}

QJsonObject month_form(const ReportFigures& f) {
    const QJsonObject summary{
        {"closed_conversations", grouped(f.resolved)},
        {"total_conversations", grouped(f.total)},
        {"open", f.open},
        {"avg_response_hours", rounded(average(f.response_total, f.responses) / 3600.0, 3)}};
    QJsonArray daily;
    for (const ReportDay& d : f.daily) {
        // Building the date from its numbers leaves out the zero padding: 9 May 2025 becomes
        // "2025-5-9".
        daily.append(QJsonObject{
            {"date",
             QStringLiteral("%1-%2-%3").arg(d.date.year()).arg(d.date.month()).arg(d.date.day())},
            {"incoming", grouped(d.inbound)},
            {"outgoing", grouped(d.outbound)},
            {"avg_response_hours", rounded(average(d.response_total, d.responses) / 3600.0, 3)}});
    }
    QJsonArray operators;
    for (const ReportOperator& o : f.operators) {
        QJsonObject row{{"id", o.id},         {"user_name", o.name},  {"avatar", o.avatar},
                        {"online", o.online}, {"closed", o.resolved}, {"rating", o.satisfaction}};
        if (o.responses) {
            row.insert("avg_response_hours",
                       rounded(average(o.response_total, o.responses) / 3600.0, 3));
        }
        operators.append(row);
    }
    return {{"summary", summary}, {"daily", daily}, {"operators", operators}};
}

QJsonObject quarter_form(const ReportFigures& f) {
    const QJsonObject summary{
        {"resolved_conversations", f.resolved},
        {"total", grouped(f.total)},
        {"open", f.open},
        {"resolution_percent", percent_or_ratio(rate_of(f), false)},
        {"avg_response_time", clock_text(average(f.response_total, f.responses))}};
    QJsonArray daily;
    for (const ReportDay& d : f.daily) {
        daily.append(
            QJsonObject{{"label", d.date.toString(Qt::ISODate)},
                        {"inbound_messages", d.inbound},
                        {"outbound_messages", d.outbound},
                        {"response_time", clock_text(average(d.response_total, d.responses))}});
    }
    QJsonArray operators;
    for (const ReportOperator& o : f.operators) {
        // The score is satisfaction times 20, so 4.7 becomes "94%". An operator who is not online
        // is "away" here and "offline" in today_form.
        QJsonObject row{{"id", o.id},
                        {"name", o.name},
                        {"avatar", o.avatar},
                        {"status", o.online ? "online" : "away"},
                        {"resolved_count", o.resolved},
                        {"score", QString::number(qRound(o.satisfaction * 20)) + QLatin1Char('%')}};
        if (o.responses) {
            row.insert("response_time", clock_text(average(o.response_total, o.responses)));
        }
        operators.append(row);
    }
    return {{"summary", summary}, {"daily", daily}, {"operators", operators}};
}

} // namespace

// The ten Persian digits follow each other from U+06F0, so "5" becomes U+06F5 by adding its
// distance from "0". Signs and letters pass unchanged.
QString persian_digits(const QString& ascii) {
    QString out = ascii;
    for (QChar& c : out) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            c = QChar(char16_t(0x06F0 + (c.unicode() - u'0')));
        } else if (c == QLatin1Char(',')) {
            c = QChar(0x066C);
        } else if (c == QLatin1Char('.')) {
            c = QChar(0x066B);
        }
    }
    return out;
}

// Works from the right, so positions still to be visited do not shift: 1234567 gets a separator at
// 4, then at 1. The sign is set aside first, or -123 would become "-,123".
QString grouped(qint64 n, QChar separator) {
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) {
        digits.insert(i, separator);
    }
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

// Hours run on past a day: 90061 seconds give "25:01:01". Negative input counts as 0.
QString clock_text(qint64 seconds) {
    const qint64 s = std::max<qint64>(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Mixes the day number into 32 bits and derives the figures from different shifts of them, so no
// generator or stored state is involved. Changing a constant changes the history already shown for
// a date.
ReportDay history_day(const QDate& date) {
    quint32 h = quint32(date.toJulianDay()) * 2654435761u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    ReportDay day;
    day.date = date;
    // 38 to 101 messages, or 22 to 60 after the cut for quiet days.
    day.inbound = 38 + int(h % 64);
    // Thursday and Friday are the quiet days of the week.
    if (date.dayOfWeek() == 4 || date.dayOfWeek() == 5) {
        day.inbound = day.inbound * 3 / 5;
    }
    // 76 to 91 percent of the inbound count. The product comes before the division, because an
    // integer share taken first would be 0.
    day.outbound = day.inbound * (76 + int((h >> 8) % 16)) / 100;
    day.responses = std::max(1, day.outbound / 3);
    // An average wait of 2400 to 11999 seconds. The total is an exact multiple of the answers, so
    // average() returns the drawn wait.
    day.response_total = qint64(day.responses) * (2400 + qint64((h >> 16) % 9600));
    day.conversations = std::max(1, day.inbound / 4);
    // 72 to 93 percent, so never more resolved than held.
    day.resolved = day.conversations * (72 + int((h >> 24) % 22)) / 100;
    return day;
}

// Not repeatable: a second call would add the same days to the totals again.
void add_history(ReportFigures& figures, const QDate& first_stored) {
    int resolved = 0;
    for (ReportDay& day : figures.daily) {
        // Days from the first stored one on keep their real figures. With an invalid date, every
        // day is made up.
        if (first_stored.isValid() && day.date >= first_stored) {
            continue;
        }
        day = history_day(day.date);
        figures.total += day.conversations;
        figures.resolved += day.resolved;
        figures.response_total += day.response_total;
        figures.responses += day.responses;
        resolved += day.resolved;
    }
    // Shares of 5, 4, 3, … parts, in the order the operators came.
    const qsizetype n = qsizetype(figures.operators.size());
    // Three operators make 3 + 2 + 1 = 6 parts; with none the loop is skipped, and the division by
    // zero with it.
    const qint64 parts = n * (n + 1) / 2;
    qint64 given = 0;
    for (qsizetype i = 0; i < n && parts > 0; ++i) {
        // The last operator takes what the rounding left, so the shares add up: 20 resolved among
        // three give 10, 6 and 4.
        const qint64 share = i + 1 == n ? resolved - given : resolved * (n - i) / parts;
        figures.operators[size_t(i)].resolved += int(share);
        given += share;
    }
}

// Every period other than 1, 30 and 90 days falls to week_form. The keys added below are the same
// in all forms, so a client can tell the period from "days".
QJsonObject report_reply(const ReportFigures& figures) {
    QJsonObject reply = figures.days == 1    ? today_form(figures)
                        : figures.days == 30 ? month_form(figures)
                        : figures.days == 90 ? quarter_form(figures)
                                             : week_form(figures);
    reply.insert("ok", true);
    reply.insert("days", figures.days);
    reply.insert("from", figures.first.toString(Qt::ISODate));
    reply.insert("to", figures.today.toString(Qt::ISODate));
    return reply;
}

} // namespace mock
