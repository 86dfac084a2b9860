// The seeded workspace at any hour of the day: the day so far holds
// visitors' lines for today's report, and the hour changes nothing else.

#include "seed.h"
#include "store.h"

#include <QDateTime>
#include <QTest>
#include <algorithm>
#include <vector>

namespace {

// Midnight of a day, local time, as the server's reports count days.
qint64 midnight() {
    return QDateTime(QDate(2027, 1, 3), QTime(0, 0)).toSecsSinceEpoch();
}

// Conversation ids from the latest activity back.
std::vector<qint64> by_activity(const mock::Store& store) {
    std::vector<std::pair<qint64, qint64>> activity;
    for (const auto& [id, c] : store.conversations) {
        activity.emplace_back(c.updated_at, id);
    }
    std::stable_sort(activity.begin(), activity.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<qint64> ids;
    for (const auto& [at, id] : activity) {
        ids.push_back(id);
    }
    return ids;
}

} // namespace

class SeedTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void today_has_visitors_lines_at_any_hour_data() {
        QTest::addColumn<int>("into_the_day");
        QTest::newRow("midnight") << 0;
        QTest::newRow("half a minute past") << 30;
        QTest::newRow("a minute past") << 60;
        QTest::newRow("ten past") << 600;
        QTest::newRow("one o'clock") << 3600;
        QTest::newRow("noon") << 43200;
        QTest::newRow("a second to midnight") << 86399;
    }
    void today_has_visitors_lines_at_any_hour() {
        QFETCH(int, into_the_day);
        const qint64 now = midnight() + into_the_day;
        mock::Store store;
        mock::seed_workspace(store, mock::SEED_CONVERSATIONS, now);
        int today = 0;
        for (const mock::Message& m : store.messages) {
            QVERIFY(m.created_at <= now);
            today += m.sender == QLatin1String("visitor") && m.created_at >= midnight() ? 1 : 0;
        }
        QVERIFY2(today >= 3, qPrintable(QString::number(today)));
    }

    // Only the first hour of a day squeezes the latest activity into it: the
    // same workspace, in the same order, at every hour.
    void the_hour_changes_nothing_else() {
        mock::Store at_noon;
        mock::seed_workspace(at_noon, mock::SEED_CONVERSATIONS, midnight() + 43200);
        mock::Store past_midnight;
        mock::seed_workspace(past_midnight, mock::SEED_CONVERSATIONS, midnight() + 30);
        QCOMPARE(past_midnight.messages.size(), at_noon.messages.size());
        QCOMPARE(past_midnight.conversations.size(), at_noon.conversations.size());
        QCOMPARE(by_activity(past_midnight), by_activity(at_noon));
        mock::Store late;
        mock::seed_workspace(late, mock::SEED_CONVERSATIONS, midnight() + 7200);
        // Two hours in, every message is as old as at noon.
        for (size_t i = 0; i < late.messages.size(); ++i) {
            QCOMPARE(midnight() + 7200 - late.messages[i].created_at,
                     midnight() + 43200 - at_noon.messages[i].created_at);
        }
    }
};

QTEST_GUILESS_MAIN(SeedTest)
#include "test_seed.moc"
