#pragma once

// The figures of the dashboard's three replies, read through the tolerant
// readers: what is missing or unreadable stays absent, so the page keeps
// what it showed before.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace reports {

// A count on a card: a whole number from 0 to what an int holds. Negative
// and larger values are as unreadable as text that is no number.
std::optional<int> count(const QJsonValue& value);

struct Summary {
    std::optional<int> resolved;
    std::optional<QString> response_time;
    // 0…100: the server's rate, else resolved of total.
    std::optional<int> rate;
};
Summary read_summary(const QJsonObject& summary);

struct DailySeries {
    QStringList labels;
    QList<double> inbound;
    QList<double> outbound;
    QList<double> response_hours;
    // Some day carries an inbound or outbound key (readable or not).
    bool messages = false;
    // Some day yields a response time.
    bool response = false;
};
// Entries that are not objects are left out.
DailySeries read_daily(const QJsonArray& daily);

struct OperatorRow {
    std::optional<QString> name;
    std::optional<QString> avatar;
    bool online = false;
    std::optional<int> resolved;
    std::optional<QString> response_time;
    // A number in decimal, a numeric text in Western digits, other text as
    // received.
    std::optional<QString> satisfaction;
};
OperatorRow read_operator(const QJsonObject& row);

// Of the conversations reply asked with one row a page: counts.me, else the
// number of rows it holds.
std::optional<int> assigned_count(const QJsonObject& reply);

} // namespace reports
