// Sessions lent to whichever thread calls: a connection left open by one
// thread's call serves the next call from another thread, overlapping calls
// get connections of their own, and a new connection resumes the TLS session
// an earlier one made.

#include "app/platform/http_session_pool.h"
#include "support/scripted_server.h"

#include <QTest>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

HttpRequest call(const ScriptedServer& server, const QString& action) {
    HttpRequest r;
    r.url = QUrl(server.api_url() + QStringLiteral("?action=") + action);
    r.verify_tls = false;
    return r;
}

// "ping" answers at once, "slow" after `slow_ms`, to hold a session busy.
void script_ping_and_slow(ScriptedServer& server, int slow_ms) {
    ScriptedReply slow = ScriptedReply::json("{\"ok\":true}");
    slow.delay_ms = slow_ms;
    server.script("slow", slow);
    server.script("ping", ScriptedReply::json("{\"ok\":true}"));
}

// Two threads that take turns, `rounds` calls each.
void in_turn(int rounds, const std::function<void()>& work) {
    std::mutex mutex;
    std::condition_variable turned;
    int turn = 0;
    auto player = [&](int me) {
        for (int i = 0; i < rounds; ++i) {
            std::unique_lock lock(mutex);
            turned.wait(lock, [&] { return turn % 2 == me; });
            work();
            ++turn;
            turned.notify_all();
        }
    };
    std::thread a(player, 0);
    std::thread b(player, 1);
    a.join();
    b.join();
}

} // namespace

class HttpSessionPoolTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void calls_in_turn_from_threads_share_one_connection_data() {
        QTest::addColumn<bool>("tls");
        QTest::newRow("http") << false;
        QTest::newRow("https") << true;
    }
    void calls_in_turn_from_threads_share_one_connection() {
        QFETCH(bool, tls);
        ScriptedServer server(tls ? ScriptedServer::Tls::SelfSigned : ScriptedServer::Tls::Off);
        server.script("ping", ScriptedReply::json("{\"ok\":true}"));
        HttpSessionPool pool({});
        int failures = 0;
        in_turn(10, [&] { failures += pool.perform(call(server, "ping")).status != 200; });
        // A thread that comes later, as a pool thread made anew, reuses it too.
        std::thread([&] { failures += pool.perform(call(server, "ping")).status != 200; }).join();
        QCOMPARE(failures, 0);
        QCOMPARE(server.request_count(), 21);
        QCOMPARE(server.connection_count(), 1);
        if (tls) {
            QCOMPARE(server.full_tls_handshakes(), 1);
            QCOMPARE(server.resumed_tls_handshakes(), 0);
        }
    }

    void overlapping_calls_get_their_own_connections() {
        ScriptedServer server;
        script_ping_and_slow(server, 400);
        HttpSessionPool pool({});
        std::thread a([&] { pool.perform(call(server, "slow")); });
        QTRY_COMPARE(server.request_count(), 1);
        QCOMPARE(pool.perform(call(server, "ping")).status, 200);
        a.join();
        QCOMPARE(server.connection_count(), 2);
        // Both stay open for later calls.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(pool.perform(call(server, "ping")).status, 200);
        }
        QCOMPARE(server.connection_count(), 2);
    }

    // A second session's first connection, and a connection made again after
    // the server closed one, resume the TLS session instead of a full handshake.
    void new_connections_resume_the_tls_session() {
        ScriptedServer server(ScriptedServer::Tls::SelfSigned);
        script_ping_and_slow(server, 400);
        ScriptedReply closing = ScriptedReply::json("{\"ok\":true}");
        closing.headers = {{"Connection", "close"}};
        server.script("closing", closing);
        HttpSessionPool pool({});
        QCOMPARE(pool.perform(call(server, "ping")).status, 200);
        std::thread a([&] { pool.perform(call(server, "slow")); });
        QTRY_COMPARE(server.requests_for("slow").size(), size_t(1));
        QCOMPARE(pool.perform(call(server, "ping")).status, 200);
        a.join();
        QCOMPARE(server.connection_count(), 2);
        QCOMPARE(server.full_tls_handshakes(), 1);
        QCOMPARE(server.resumed_tls_handshakes(), 1);

        QCOMPARE(pool.perform(call(server, "closing")).status, 200);
        QCOMPARE(pool.perform(call(server, "ping")).status, 200);
        QCOMPARE(server.connection_count(), 3);
        QCOMPARE(server.full_tls_handshakes(), 1);
        QCOMPARE(server.resumed_tls_handshakes(), 2);
    }

    void close_ends_running_calls_and_later_calls_start_afresh() {
        ScriptedServer server;
        script_ping_and_slow(server, 5000);
        HttpSessionPool pool({});
        QCOMPARE(pool.perform(call(server, "ping")).status, 200);
        HttpResponse ended;
        std::thread a([&] { ended = pool.perform(call(server, "slow")); });
        QTRY_COMPARE(server.request_count(), 2);
        pool.close();
        a.join();
        QCOMPARE(ended.failure, HttpResponse::Failure::Transport);
        QCOMPARE(pool.perform(call(server, "ping")).status, 200);
        QCOMPARE(server.connection_count(), 2);
    }
};

QTEST_GUILESS_MAIN(HttpSessionPoolTest)
#include "test_http_session_pool.moc"
