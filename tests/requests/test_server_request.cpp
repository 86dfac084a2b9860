/*
 * Runs ServerRequest against a scripted server and checks which callbacks a call reaches. start()
 * takes the call, a result callback and options; an outcome goes to the result callback or to one
 * of the two handlers of the FailureRoute, and `finished` reports the end. Replies are delayed on
 * purpose so that refusals, restarts and the loss of the owner happen while a call is still
 * running. The checks run the event loop with QTRY macros, since outcomes arrive later.
 */
#include "app/api/mobile_api_client.h"
#include "app/requests/server_request.h"
#include "support/isolation.h"
#include "support/scripted_server.h"
#include "support/stdout_capture.h"

#include <QJsonObject>
#include <QTest>
#include <memory>

namespace {

// An owner with the route a page gives its requests, against the scripted
// server.
struct Fixture {
    // Members are destroyed from the last to the first, so the request goes before the owner, the
    // client and the two lists its handlers write to, and the server goes last. Keep that order
    // when adding members.
    ScriptedServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    QObject owner;
    QStringList auth_failures;
    QStringList failures;
    std::unique_ptr<ServerRequest> request;

    Fixture() {
        config.api_base_url = server.api_url();
        config.request_timeout_seconds = 5;
        api = std::make_unique<MobileApiClient>(config, QStringLiteral("session-token"));
        // The handlers hold `this`, so a Fixture has to stay where it was built; a test that needs
        // to control its life holds it through a pointer.
        request = std::make_unique<ServerRequest>(
            &owner,
            FailureRoute{QStringLiteral("Test"), [this](const QString& m) { auth_failures << m; },
                         [this](const QString& t) { failures << t; }});
    }

    // The badge call, whose reply carries which script answered.
    auto badge() {
        MobileApiClient* client = api.get();
        return [client] { return client->badge(); };
    }
};

QByteArray unread(int n) {
    return QByteArray("{\"ok\":true,\"unread\":") + QByteArray::number(n) + "}";
}

} // namespace

class ServerRequestTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void one_at_a_time_and_dropped_not_queued() {
        Fixture f;
        ScriptedReply slow = ScriptedReply::json(unread(1));
        slow.delay_ms = 300;
        f.server.script(QStringLiteral("badge"), slow);
        QList<int> results;
        int finished = 0;
        auto on_result = [&](const QJsonObject& r) { results << r.value("unread").toInt(); };
        QVERIFY(f.request->start(f.badge(), on_result, {.finished = [&] { ++finished; }}));
        QVERIFY(f.request->busy());
        // Refused with false. That the refused call was not stored for later shows below: one
        // result and one request at the server after the first has ended.
        QVERIFY(!f.request->start(f.badge(), on_result));
        QTRY_COMPARE(finished, 1);
        QVERIFY(!f.request->busy());
        QCOMPARE(results, QList<int>{1});
        QCOMPARE(f.server.requests_for(QStringLiteral("badge")).size(), size_t(1));
        // Once ended, the same object can be used again; the script's one reply answers this call
        // too, so the results become 1, 1.
        QVERIFY(f.request->start(f.badge(), on_result));
        QTRY_VERIFY(!f.request->busy());
        QCOMPARE(results, (QList<int>{1, 1}));
    }

    // A restart wins: the earlier reply arrives later and is dropped, its
    // end leaves the running one busy, and both ends are reported.
    void restart_drops_the_earlier_outcome() {
        Fixture f;
        ScriptedReply first = ScriptedReply::json(unread(1));
        // The delays turn the order round: the second reply is due after 50 ms, while the first
        // still has most of its 600 ms to go.
        first.delay_ms = 600;
        ScriptedReply second = ScriptedReply::json(unread(2));
        second.delay_ms = 50;
        f.server.script(QStringLiteral("badge"), std::vector{first, second});
        QList<int> results;
        QList<bool> busy_at_end;
        auto on_result = [&](const QJsonObject& r) { results << r.value("unread").toInt(); };
        ServerRequest::Options options{.finished = [&] { busy_at_end << f.request->busy(); }};
        f.request->start(f.badge(), on_result, options);
        QTRY_COMPARE(f.server.request_count(), 1); // the first is on the wire before the second
        f.request->restart(f.badge(), on_result, options);
        // Waits for both ends before judging the results; a check after the first end would pass
        // even if the late reply were delivered afterwards.
        QTRY_COMPARE(busy_at_end.size(), 2);
        QCOMPARE(results, QList<int>{2});
        // Both are false because the restarted call ends first and clears busy, and the earlier
        // one ends when nothing runs any more.
        QCOMPARE(busy_at_end, (QList<bool>{false, false}));
    }

    // `current` is what still_current answers for the outcome. False suppresses results and
    // ordinary failures, but an expired session concerns more than this one request, so its
    // handler is called either way.
    void stale_outcomes_by_the_guard_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QStringList>("failures");
        QTest::addColumn<QStringList>("auth_failures");
        const QByteArray expired = R"({"ok":false,"error":"نشست منقضی شد","code":"token_expired"})";
        const QByteArray broken = R"({"ok":false,"error":"boom <b>x</b>"})";
        QTest::newRow("current result")
            << 200 << unread(3) << true << QStringList{"3"} << QStringList{} << QStringList{};
        QTest::newRow("stale result")
            << 200 << unread(3) << false << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("current failure") << 500 << broken << true << QStringList{}
                                         << QStringList{"boom <b>x</b>"} << QStringList{};
        QTest::newRow("stale failure")
            << 500 << broken << false << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("current expiry") << 401 << expired << true << QStringList{} << QStringList{}
                                        << QStringList{"نشست منقضی شد"};
        QTest::newRow("stale expiry still ends the session")
            << 401 << expired << false << QStringList{} << QStringList{}
            << QStringList{"نشست منقضی شد"};
    }
    void stale_outcomes_by_the_guard() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, current);
        Fixture f;
        f.server.script(QStringLiteral("badge"), ScriptedReply::json(body, status));
        QStringList results;
        bool finished = false;
        f.request->start(
            f.badge(),
            [&](const QJsonObject& r) { results << QString::number(r["unread"].toInt()); },
            {.still_current = [current] { return current; }, .finished = [&] { finished = true; }});
        // `finished` is reported for a stale outcome too, which makes it the one signal the test
        // can wait for in each row.
        QTRY_VERIFY(finished);
        QTEST(results, "results");
        QTEST(f.failures, "failures");
        QTEST(f.auth_failures, "auth_failures");
    }

    void a_request_can_fail_silently_and_is_still_printed() {
        Fixture f;
        f.server.script(QStringLiteral("badge"),
                        ScriptedReply::json(R"({"ok":false,"error":"nope"})", 500));
        StdoutCapture out;
        bool finished = false;
        // An empty function given as `failed` replaces the route's failure handler with nothing;
        // leaving the option out, as the other tests do, keeps the route's.
        f.request->start(f.badge(), [](const QJsonObject&) {},
                         {.finished = [&] { finished = true; },
                          .failed = std::function<void(const QString&)>()});
        QTRY_VERIFY(finished);
        QVERIFY(f.failures.isEmpty());
        QTRY_VERIFY(out.text().contains("[Test] request failed: ApiError nope"));
    }

    // The line a failure prints: the route's tag and words; authentication
    // failures only when the route asks; nothing without a tag. The route
    // is taken either way.
    void failure_lines_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("words"); // empty: the default
        QTest::addColumn<bool>("print_auth");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("printed"); // empty: no line
        QTest::newRow("default words")
            << "Test"
            << "" << false << 500 << "[Test] request failed: ApiError boom";
        QTest::newRow("own words")
            << "Splash"
            << "Connection failed:" << false << 500 << "[Splash] Connection failed: ApiError boom";
        QTest::newRow("expiry is only routed") << "Test"
                                               << "" << false << 401 << "";
        QTest::newRow("expiry printed when asked")
            << "MainWindow"
            << "API reconciliation failed:" << true << 401
            << "[MainWindow] API reconciliation failed: ApiError boom";
        QTest::newRow("no tag") << ""
                                << "" << true << 500 << "";
    }
    void failure_lines() {
        QFETCH(QString, tag);
        QFETCH(QString, words);
        QFETCH(bool, print_auth);
        QFETCH(int, status);
        QFETCH(QString, printed);
        ScriptedServer server;
        AppConfig config;
        config.api_base_url = server.api_url();
        MobileApiClient api(config, QStringLiteral("session-token"));
        // The body has no error code, so the status alone makes 401 an authentication failure and
        // 500 an ordinary one.
        server.script(QStringLiteral("badge"),
                      ScriptedReply::json(R"({"ok":false,"error":"boom"})", status));
        QObject owner;
        QStringList routed;
        FailureRoute route{tag, [&](const QString& m) { routed << "auth " + m; },
                           [&](const QString& t) { routed << t; }};
        // An empty column leaves the route's own default, which the first row expects to be
        // `request failed:`.
        if (!words.isEmpty()) {
            route.line = words;
        }
        route.print_auth_failures = print_auth;
        ServerRequest request(&owner, route);
        StdoutCapture out;
        bool finished = false;
        MobileApiClient* client = &api;
        request.start([client] { return client->badge(); }, [](const QJsonObject&) {},
                      {.finished = [&] { finished = true; }});
        QTRY_VERIFY(finished);
        QCOMPARE(routed, QStringList{status == 401 ? "auth boom" : "boom"});
        if (printed.isEmpty()) {
            // The error's word would appear in a line with any tag or wording, so its absence
            // shows that nothing was printed.
            QVERIFY2(!out.text().contains("boom"), qPrintable(out.text()));
        } else {
            QVERIFY2(out.text().contains(printed + "\n"), qPrintable(out.text()));
        }
    }

    void a_destroyed_owner_gets_nothing() {
        auto f = std::make_unique<Fixture>();
        ScriptedReply slow = ScriptedReply::json(unread(1));
        slow.delay_ms = 200;
        f->server.script(QStringLiteral("badge"), slow);
        bool called = false;
        auto owner = std::make_unique<QObject>();
        auto request = std::make_unique<ServerRequest>(owner.get(), FailureRoute{});
        request->start(f->badge(), [&](const QJsonObject&) { called = true; },
                       {.finished = [&] { called = true; }});
        // Both go while the reply is still held back by its 200 ms delay; the request first, as it
        // was given a pointer to the owner.
        request.reset();
        owner.reset();
        QTRY_COMPARE(active_task_count(), 0);
        // The task count says that the call has ended; callbacks already queued would need a
        // further turn of the event loop, so without this the last check could pass too early.
        spin_event_loop(50);
        QVERIFY(!called);
    }
};

QTEST_MAIN(ServerRequestTest)
#include "test_server_request.moc"
