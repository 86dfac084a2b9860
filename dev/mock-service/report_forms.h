#pragma once

// The `reports` reply. Servers name and write report figures in many ways;
// this one answers each period in another of them, so a client can be seen
// reading all of them:
//
//   7 days (and any period but 1, 30, 90): JSON numbers, the rate as a
//       ratio, seconds, dates "2025-05-15";
//   1 day: texts in Persian digits with the Arabic separators, the rate as a
//       percent text, minutes, dates with a time of day;
//   30 days: texts with thousands separators, no rate (resolved and total
//       only), hours, dates without zero padding;
//   90 days: the rate as a percent number, the total with separators,
//       "H:MM:SS" clock texts.
//
// Days before the workspace's first message get a steady made-up history,
// so that long periods show a filled chart.

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <vector>

namespace mock {

struct ReportDay {
    QDate date;
    int inbound = 0;
    int outbound = 0;
    qint64 response_total = 0; // seconds over all answered waits
    int responses = 0;
    int conversations = 0;
    int resolved = 0;
};

struct ReportOperator {
    qint64 id = 0;
    QString name;
    QJsonValue avatar; // an address or null
    bool online = false;
    int resolved = 0;
    qint64 response_total = 0;
    int responses = 0;
    double satisfaction = 0;
};

struct ReportFigures {
    qint64 days = 7;
    QDate first;
    QDate today;
    int total = 0;
    int resolved = 0;
    int open = 0;
    qint64 response_total = 0;
    int responses = 0;
    std::vector<ReportDay> daily;          // oldest first
    std::vector<ReportOperator> operators; // best first
};

// The made-up figures of a day without stored messages, the same for a date
// on every run.
ReportDay history_day(const QDate& date);

// Adds the made-up history to the days before `first_stored`, and shares its
// resolved conversations out among the operators.
void add_history(ReportFigures& figures, const QDate& first_stored);

QJsonObject report_reply(const ReportFigures& figures);

// ASCII digits, "," and "." as Persian digits and the Arabic separators.
QString persian_digits(const QString& ascii);
// Whole number with a separator between groups of three digits.
QString grouped(qint64 n, QChar separator = QLatin1Char(','));
// "H:MM:SS" of whole seconds.
QString clock_text(qint64 seconds);

} // namespace mock
