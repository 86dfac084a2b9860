// Load for benchmarks: a workspace of many conversations and visitors who
// write at a steady rate across them, one line in ten into the open chat.

#include "mock_fixture.h"
#include "store.h"
#include "visitor_stream.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>

// Runs a service filled with generated data and checks it through the HTTP client and, in one
// test, through the store itself. The first test looks only at seeding, the second posts visitor
// lines one at a time by hand, and the third lets the service post them on its own while the
// client waits in a long poll. Each test starts its own service and logs in before it asks for
// data.
class LoadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void seeds_the_conversations_asked_for() {
        mock::ServiceOptions options;
        options.conversations = 2500;
        auto service = start_service(options);
        ApiClient api(*service);
        QVERIFY(api.login().ok());
        const HttpResult inbox = api.get("conversations", {{"status", "all"}, {"per_page", "50"}});
        QVERIFY(inbox.ok());
        // The total counts the whole workspace while the array holds one page, so 2500
        // conversations with per_page 50 give 50 rows.
        QCOMPARE(inbox.body["total"].toInteger(), 2500);
        QCOMPARE(inbox.body["conversations"].toArray().size(), 50);
        // The oldest of them still has its messages and a reference.
        const HttpResult oldest = api.get("messages", {{"conversation_id", "2500"}});
        QVERIFY(oldest.ok());
        QVERIFY(!oldest.body["messages"].toArray().isEmpty());
        QVERIFY(oldest.body["conversation"]["ticket_id"].toString().startsWith("#C-2"));
    }

    void messages_spread_with_every_tenth_in_the_open_chat() {
        mock::ServiceOptions options;
        options.conversations = 400;
        auto service = start_service(options);
        ApiClient api(*service);
        QVERIFY(api.login().ok());
        QVERIFY(api.get("messages", {{"conversation_id", "17"}}).ok()); // the operator reads 17
        mock::VisitorStream stream(service->store(), 1.0, false, {});
        QSet<qint64> conversations;
        int in_open_chat = 0;
        for (int i = 0; i < 50; ++i) {
            const qint64 id = stream.post_one();
            QVERIFY(id > 0);
            // The lock is taken anew in each round and released at its end, before post_one() runs
            // again. It also keeps the reference m valid while the checks read it.
            std::lock_guard lock(service->store().mutex);
            const mock::Message& m = service->store().messages.back();
            QCOMPARE(m.id, id);
            QCOMPARE(m.sender, QStringLiteral("visitor"));
            QVERIFY(!m.body.isEmpty());
            conversations.insert(m.conversation_id);
            in_open_chat += m.conversation_id == 17;
        }
        // Fifty lines with one in ten for the open chat give at least 5. The other 45 must be
        // spread out, hence more than 20 different conversations.
        QVERIFY(in_open_chat >= 5);
        QVERIFY(conversations.size() > 20);
    }

    void runs_on_its_own_and_wakes_the_long_poll() {
        mock::ServiceOptions options;
        options.visitor_rate = 20;
        auto service = start_service(options);
        ApiClient api(*service);
        QVERIFY(api.login().ok());
        // The cursor is read before the sync call, so a line that arrives between the two calls
        // still counts as new.
        const qint64 cursor = api.get("badge").body["last_message_id"].toInteger();
        const HttpResult sync =
            api.get("sync", {{"last_message_id", QString::number(cursor)}, {"wait", "10"}});
        QVERIFY(sync.ok());
        QVERIFY(!sync.body["messages"].toArray().isEmpty());
        // Retries until the id has grown by at least six: a cursor of 100 needs 106. One message
        // that merely ended the poll is not enough.
        QTRY_VERIFY(api.get("badge").body["last_message_id"].toInteger() > cursor + 5);
        service->stop(); // joins the stream's thread
    }
};

QTEST_GUILESS_MAIN(LoadTest)
#include "test_load.moc"
