#pragma once

// What a screen shows from the start where no server value stands, and for
// what no server sends: the sample dashboard, customer, contacts, ticket and
// the sample conversation's day in demo mode; nothing against a server,
// where the screens show "—" or leave the part out. Nothing in it changes
// while the program runs.

#include "app/config.h"
#include "app/reports/report_sections.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>

struct SampleFigure {
    QString value;
    // Against the week before, arrow first ("↓ 8%").
    QString trend;
};

struct SampleDashboard {
    // In the cards' order: open, unread, assigned to me, resolved.
    std::array<SampleFigure, 4> kpis;
    // The average response time.
    SampleFigure response;
    int rate = 0;
    QString rate_trend;
    reports::DailySeries series;
    reports::OperatorRow top_operator;
};

struct SampleCustomer {
    // Total conversations, open tickets, interactions.
    QStringList figures;
    // Each tag's key and its Persian text.
    QList<std::pair<QString, QString>> tags;
    QJsonArray history;
    QString note;
    QString note_author;
    QDate note_date;
};

// The sample ticket, the same for every conversation.
struct SampleTicket {
    QString number;
    QString subject;
    QString created;
    QString support_email;
    QString deadline;
    QString countdown;
    QString issue;
    QString customer_name;
    QString customer_phone;
    QString customer_email;
    QString customer_since;
    QString channel;
    QString channel_reference;
    QString channel_time;
    int sla_percent = 0;
};

class SampleValues {
public:
    explicit SampleValues(const AppConfig& config = CONFIG);

    std::optional<SampleDashboard> dashboard() const;
    // What a visitor's own fields are laid over on the profile.
    QJsonObject customer_record() const;
    std::optional<SampleCustomer> customer() const;
    std::optional<QList<QJsonObject>> contacts() const;
    std::optional<SampleTicket> ticket() const;
    // The one day the sample messages fall on, for the timeline's date.
    std::optional<QDate> conversation_date() const;

private:
    bool demo_mode_;
};
