// What the screens start from: the sample figures, customer, contacts,
// ticket and day in demo mode, nothing against a server.

#include "app/data/demo/demo_data.h"
#include "app/data/demo/sample_values.h"

#include <QTest>

// Some expected values are written out here and others are read from the demo tables. A change to
// DASHBOARD or CONTACTS is followed on both sides, while a change to a literal figure has to be
// repeated here.
class SampleValuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothing_against_a_server() {
        // The braces matter: with AppConfig() in their place, the line would declare a function
        // instead of an object.
        const SampleValues samples(AppConfig{});
        QVERIFY(!samples.dashboard());
        QVERIFY(!samples.customer());
        QVERIFY(!samples.contacts());
        // The record is a plain object, not an optional, so an empty object stands for "none"
        // here.
        QVERIFY(samples.customer_record().isEmpty());
        QVERIFY(!samples.ticket());
        QVERIFY(!samples.conversation_date());
    }

    void the_sample_dashboard() {
        AppConfig config;
        config.demo_mode = true;
        const std::optional<SampleDashboard> d = SampleValues(config).dashboard();
        // Stops the test before an empty optional is dereferenced below.
        QVERIFY(d);
        QStringList figures;
        for (const SampleFigure& kpi : d->kpis) {
            // Value and trend are joined so that one list comparison covers both, along with the
            // number and order of the cards: "36" and "↓ 8%" give "36 ↓ 8%".
            figures << kpi.value + QLatin1Char(' ') + kpi.trend;
        }
        QCOMPARE(figures, (QStringList{"36 ↓ 8%", "14 ↑ 12%", "28 ↓ 5%", "72 ↑ 18%"}));
        QCOMPARE(d->response.value, QString("02h 18m"));
        QCOMPARE(d->response.trend, QString("↓ 10%"));
        QCOMPARE(d->rate, 91);
        QCOMPARE(d->rate_trend, QString("↑ 6%"));

        // The series and the one operator row are those of the sample week.
        const QJsonObject series = DASHBOARD();
        QCOMPARE(d->series.labels, series.value("days").toVariant().toStringList());
        // Reads one series as doubles, the element type of the lists it is compared with, so an
        // inbound 72 becomes 72.0.
        const auto values = [&](const char* key) {
            QList<double> out;
            for (const QJsonValue& v : series.value(QLatin1String(key)).toArray()) {
                out << v.toDouble();
            }
            return out;
        };
        QCOMPARE(d->series.inbound, values("inbound"));
        QCOMPARE(d->series.outbound, values("outbound"));
        QCOMPARE(d->series.response_hours, values("response_hours"));
        const reports::OperatorRow& top = d->top_operator;
        // The expected values are wrapped in std::optional so that both sides of the comparison
        // have the same type; an unset field then fails instead of being dereferenced.
        QCOMPARE(top.name, std::optional<QString>(QString::fromUtf8(DEMO_OPERATOR_PERSIAN_NAME)));
        QVERIFY(top.online);
        QCOMPARE(top.resolved, std::optional<int>(62));
        QCOMPARE(top.response_time, std::optional<QString>("01h 48m"));
        QCOMPARE(top.satisfaction, std::optional<QString>("4.8"));
    }

    void the_sample_customer_and_contacts() {
        AppConfig config;
        config.demo_mode = true;
        const SampleValues samples(config);
        QCOMPARE(samples.customer_record(), DEMO_VISITOR());
        const std::optional<SampleCustomer> customer = samples.customer();
        QVERIFY(customer);
        QCOMPARE(customer->figures, (QStringList{"28", "3", "125"}));
        QCOMPARE(customer->tags.size(), 3);
        QCOMPARE(customer->history, PROFILE_HISTORY());
        QVERIFY(!customer->note.isEmpty());
        const std::optional<QList<QJsonObject>> contacts = samples.contacts();
        QVERIFY(contacts);
        QCOMPARE(contacts->size(), CONTACTS().size());
        // The count and the first entry are compared with the table; the entries after it are not
        // looked at.
        QCOMPARE(contacts->first(), CONTACTS().first().toObject());
    }

    // The sample ticket and the timeline's day are those of the sample
    // conversation's messages.
    void the_sample_ticket_and_day() {
        AppConfig config;
        config.demo_mode = true;
        const SampleValues samples(config);
        const std::optional<SampleTicket> ticket = samples.ticket();
        QVERIFY(ticket);
        QCOMPARE(ticket->number, QString("#1723"));
        QCOMPARE(ticket->channel, QString("whatsapp"));
        QCOMPARE(ticket->sla_percent, 68);
        // Fixes just the start of the text, leaving what follows the date open.
        QVERIFY(ticket->created.startsWith("May 15, 2025"));
        // The same day as in the created_at values of the demo messages, such as "2025-05-15
        // 09:10:00".
        QCOMPARE(samples.conversation_date(), std::optional<QDate>(QDate(2025, 5, 15)));
    }
};

QTEST_GUILESS_MAIN(SampleValuesTest)
#include "test_sample_values.moc"
