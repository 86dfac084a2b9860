// The sync long-poll: held up to `wait`, woken at once by a new message,
// walking the cursor forward in batches.

#include "mock_fixture.h"
#include "store.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>
#include <atomic>
#include <future>
#include <vector>

// Qt Test calls init() and cleanup() around each test and each data row, so no messages carry over
// from one to the next. A request that has to block runs in std::async with an ApiClient of its
// own.
class SyncTest : public SignedInTest {
    Q_OBJECT

    qint64 newest_in_store() {
        // The service handles requests on other threads, so the id is read under the store's lock.
        std::lock_guard lock(service_->store().mutex);
        return service_->store().last_message_id();
    }

private Q_SLOTS:
    void init() { start_signed_in(); }
    void cleanup() { stop_service(); }

    void pending_sync_wakes_when_a_message_is_posted_data() {
        QTest::addColumn<QString>("by");
        QTest::newRow("operator send") << "send";
        QTest::newRow("visitor message") << "visitor";
    }
    void pending_sync_wakes_when_a_message_is_posted() {
        QFETCH(QString, by);
        // Taken before the post, so exactly one message lies beyond the cursor.
        const qint64 cursor = newest_in_store();
        // api_ has to stay free to post while this client is blocked in its request, so the two
        // only share the token.
        ApiClient waiter(*service_);
        waiter.token = api_->token;
        QElapsedTimer clock;
        auto pending = std::async(std::launch::async, [&] {
            return waiter.get("sync",
                              {{"last_message_id", QString::number(cursor)}, {"wait", "25"}});
        });
        // Let the request reach its wait first.
        QTRY_COMPARE_WITH_TIMEOUT(service_->store().pending_sync_count(), 1, 5000);
        // Started once the request is held: woke_ms covers the post and the wake-up, not the time
        // to connect.
        clock.start();
        if (by == "send") {
            QVERIFY(api_->post("send", {{"conversation_id", "7"}, {"body", "Woken?"}}).ok());
        } else {
            const auto r = api_->http().Post(
                "/__control", R"({"visitor_message":{"conversation_id":7,"body":"سلام"}})",
                "application/json");
            QCOMPARE(r->status, 200);
        }
        // 5 s is far below the 25 s asked for, so a sync that merely ran out fails here. The
        // failing check returns, and the future's destructor then still blocks until the request
        // ends.
        QVERIFY(pending.wait_for(std::chrono::seconds(5)) == std::future_status::ready);
        const qint64 woke_ms = clock.elapsed();
        const HttpResult r = pending.get();
        qInfo("sync answered %lld ms after the message was posted", woke_ms);
        QVERIFY2(woke_ms < 1000, qPrintable(QString::number(woke_ms)));
        QVERIFY(r.ok());
        const QJsonArray messages = r.body["messages"].toArray();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0]["conversation_id"].toInt(), 7);
        QCOMPARE(messages[0]["sender"].toString(),
                 by == "send" ? QStringLiteral("operator") : QStringLiteral("visitor"));
        QCOMPARE(r.body["last_message_id"].toInteger(), messages[0]["id"].toInteger());
        // With a cursor of 40 the one new message has id 41, and the reply moves the cursor to 41.
        QCOMPARE(r.body["last_message_id"].toInteger(), cursor + 1);
    }

    void an_idle_sync_holds_for_the_wait() {
        const qint64 cursor = newest_in_store();
        QElapsedTimer clock;
        clock.start();
        const HttpResult r =
            api_->get("sync", {{"last_message_id", QString::number(cursor)}, {"wait", "1"}});
        const qint64 took = clock.elapsed();
        QVERIFY(r.ok());
        QVERIFY(r.body["messages"].toArray().isEmpty());
        // An empty reply repeats the cursor it was given, so a client can store it without
        // checking for messages first.
        QCOMPARE(r.body["last_message_id"].toInteger(), cursor);
        // The lower bound leaves 100 ms for timer slack, the upper one room for a slow machine.
        QVERIFY2(took >= 900 && took < 3000, qPrintable(QString::number(took)));
    }

    void the_cursor_walks_forward_in_batches() {
        // What a first start does: from 0 until a reply holds nothing.
        qint64 cursor = 0;
        qint64 seen = 0;
        int replies = 0;
        for (;;) {
            const HttpResult r =
                api_->get("sync", {{"last_message_id", QString::number(cursor)}, {"wait", "1"}});
            QVERIFY(r.ok());
            ++replies;
            const QJsonArray batch = r.body["messages"].toArray();
            if (batch.isEmpty()) {
                break;
            }
            QVERIFY(batch.size() <= 100);
            for (const QJsonValue& m : batch) {
                // cursor still holds the value the request was sent with, as it moves only after
                // this loop.
                QVERIFY(m["id"].toInteger() > cursor);
                QVERIFY(m.toObject().contains("conversation_id"));
                ++seen;
            }
            // The reply must name the last message of its batch, not the newest in the store, or
            // the messages between them would be skipped.
            QCOMPARE(r.body["last_message_id"].toInteger(), batch.last()["id"].toInteger());
            cursor = r.body["last_message_id"].toInteger();
        }
        QCOMPARE(cursor, newest_in_store());
        // The count equals the newest id only if ids run from 1 without gaps and no message came
        // twice.
        QCOMPARE(seen, newest_in_store());
        // The closing empty reply is counted too, so four replies mean three batches with
        // messages.
        QVERIFY(replies > 3);
    }

    void a_cursor_ahead_of_the_server_is_kept() {
        // No message has this id yet; the server must not pull such a cursor back to its own
        // newest.
        const qint64 ahead = newest_in_store() + 1000;
        const HttpResult r =
            api_->get("sync", {{"last_message_id", QString::number(ahead)}, {"wait", "0"}});
        QVERIFY(r.ok());
        QCOMPARE(r.body["last_message_id"].toInteger(), ahead);
    }

    void followers_see_every_message_once_under_concurrent_sends() {
        const qint64 start = newest_in_store();
        const int writers = 6;
        const int each = 15;
        std::atomic<bool> done{false};
        // Two followers walk the stream as the sync service does.
        auto follow = [&] {
            ApiClient follower(*service_);
            follower.token = api_->token;
            std::vector<qint64> ids;
            qint64 cursor = start;
            while (true) {
                // Read before the request goes out: if it is set, all sends were finished by then
                // and an empty reply really is the end. Read afterwards, it could hide a message
                // stored in between.
                const bool last_round = done.load();
                const HttpResult r =
                    follower.get("sync", {{"last_message_id", QString::number(cursor)},
                                          {"wait", last_round ? "0" : "1"}});
                if (!r.ok()) {
                    // No message has the id -1, so a failed request shows up as a mismatch in the
                    // test's own thread.
                    return std::vector<qint64>{-1};
                }
                for (const QJsonValue& m : r.body["messages"].toArray()) {
                    ids.push_back(m["id"].toInteger());
                }
                cursor = r.body["last_message_id"].toInteger();
                if (last_round && r.body["messages"].toArray().isEmpty()) {
                    return ids;
                }
            }
        };
        auto a = std::async(std::launch::async, follow);
        auto b = std::async(std::launch::async, follow);
        std::vector<std::future<int>> senders;
        for (int w = 0; w < writers; ++w) {
            // w is copied because the loop goes on changing it; the rest outlives the futures.
            senders.push_back(std::async(std::launch::async, [&, w] {
                ApiClient writer(*service_);
                writer.token = api_->token;
                int sent = 0;
                for (int i = 0; i < each; ++i) {
                    sent += writer
                                .post("send", {{"conversation_id", QString::number(1 + w)},
                                               {"body", QStringLiteral("w%1 #%2").arg(w).arg(i)}})
                                .ok();
                }
                return sent;
            }));
        }
        int sent = 0;
        for (auto& f : senders) {
            sent += f.get();
        }
        // Set before the next check, which returns on failure: the followers' futures would
        // otherwise wait for loops that have no reason to end.
        done = true;
        QCOMPARE(sent, writers * each);
        std::vector<qint64> expected;
        // With 6 writers of 15 messages this is start + 1 to start + 90. Comparing whole vectors
        // catches a gap, a repeat and a wrong order alike.
        for (qint64 id = start + 1; id <= start + sent; ++id) {
            expected.push_back(id);
        }
        QCOMPARE(a.get(), expected);
        QCOMPARE(b.get(), expected);
    }

    void stopping_ends_a_pending_sync() {
        ApiClient waiter(*service_);
        waiter.token = api_->token;
        const QString cursor = QString::number(newest_in_store());
        auto pending = std::async(std::launch::async, [&] {
            return waiter.get("sync", {{"last_message_id", cursor}, {"wait", "25"}});
        });
        QTRY_COMPARE_WITH_TIMEOUT(service_->store().pending_sync_count(), 1, 5000);
        QElapsedTimer clock;
        clock.start();
        service_->stop();
        QVERIFY(pending.wait_for(std::chrono::seconds(5)) == std::future_status::ready);
        // The clock has run since before stop(), so a stop() that sat out the 25 s wait would fail
        // here as well.
        QVERIFY(clock.elapsed() < 5000);
    }
};

QTEST_GUILESS_MAIN(SyncTest)
#include "test_sync.moc"
