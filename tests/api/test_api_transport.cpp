// The client's HTTP behaviour: time-outs, failures of the connection, TLS,
// redirects, reply size, keep-alive connections shared by threads and close().

#include "api/api_test_support.h"
#include "app/utils/url_origin.h"
#include "support/scripted_server.h"
#include "support/stdout_capture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>
#include <vector>

// Lets QTest carry a ScriptedReply in a data column, which addColumn and QFETCH handle through
// Qt's meta-type system.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

const QString TOKEN = QStringLiteral("tok-123");

// A port on 127.0.0.1 that nothing listens on.
int closed_port() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost)) {
        return 9;
    }
    // Read while still listening, since serverPort() returns 0 after close(). Once the probe is
    // closed, a connection to this port is refused.
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// Each test scripts a local ScriptedServer by action name and runs a real MobileApiClient against
// it. Checks look at both ends: the reply or ApiError the caller gets, and the requests and
// connections the server recorded. A script with several replies plays them in order and then
// repeats the last.
class ApiTransportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void slow_reply_times_out() {
        ScriptedServer server;
        ScriptedReply slow = ScriptedReply::json("{\"ok\":true}");
        // Well past the one-second time-out set below, so the reply cannot win the race.
        slow.delay_ms = 2500;
        server.script("ping", slow);
        MobileApiClient client(config_for(server.api_url(), 1));
        const auto error = api_error_from([&] { client.ping(); });
        QVERIFY(error);
        QCOMPARE(error->message(), TIMED_OUT_TEXT);
        QCOMPARE(error->reason(),
                 QStringLiteral("سرور در مهلت تعیین‌شده پاسخ نداد."));
        // No reply arrived, so there is neither an HTTP status nor a server error code to report.
        QCOMPARE(error->status(), std::nullopt);
        QCOMPARE(error->code(), std::nullopt);
        QVERIFY(!error->is_auth_error());
        QVERIFY(error->is_transport_failure());
    }

    // The time-out bounds each wait for the next byte, not the average speed:
    // a reply that stalls midway ends at the time-out, one that trickles
    // slower than a byte a second but never waits that long comes through.
    void each_wait_is_bounded_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<int>("timeout_seconds");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("min_ms");
        QTest::addColumn<int>("max_ms");
        const QByteArray body = R"({"ok":true,"pad":"abcdefghijklmnopqrstuvwxyz"})";
        // The 2 s time-out must end the call long before the 6 s stall does: the upper bound of
        // 4000 ms rules out waiting for the stall, and the lower bound of 1900 ms leaves a little
        // room for timer error.
        QTest::newRow("silent after half the body")
            << ScriptedReply::stall(body, body.size() / 2, 6000) << 2 << false << 1900 << 4000;
        // The body has 11 bytes, so it takes about 14 s in all, far more than the 3 s time-out,
        // yet each gap is only 1.3 s. A limit on the whole transfer would fail this row.
        QTest::newRow("one byte every 1.3 s")
            << ScriptedReply::trickle(R"({"ok":true})", 1300) << 3 << true << 12000 << 20000;
    }
    void each_wait_is_bounded() {
        QFETCH(ScriptedReply, reply);
        QFETCH(int, timeout_seconds);
        QFETCH(bool, succeeds);
        QFETCH(int, min_ms);
        QFETCH(int, max_ms);
        ScriptedServer server;
        server.script("ping", reply);
        MobileApiClient client(config_for(server.api_url(), timeout_seconds));
        QElapsedTimer clock;
        clock.start();
        if (succeeds) {
            QCOMPARE(client.ping(), QJsonObject({{"ok", true}}));
        } else {
            const auto error = api_error_from([&] { client.ping(); });
            QVERIFY(error);
            QCOMPARE(error->message(), TIMED_OUT_TEXT);
            QCOMPARE(error->status(), std::nullopt);
        }
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= min_ms && elapsed <= max_ms, qPrintable(QString::number(elapsed)));
    }

    // The reason tells a mistyped address from a server that is down.
    void unreachable_or_malformed_address_data() {
        QTest::addColumn<QString>("base_url");
        QTest::addColumn<QString>("reason");
        const QString bad = QStringLiteral("نشانی سرور معتبر نیست.");
        // The only well-formed address in the table, so the only row that expects a refused
        // connection as the reason. The rows after it must all be reported as a bad address.
        QTest::newRow("refused connection")
            << QStringLiteral("http://127.0.0.1:%1/api/mobile.php").arg(closed_port())
            << QStringLiteral("سرور اتصال را نپذیرفت.");
        QTest::newRow("empty") << "" << bad;
        QTest::newRow("blanks") << "   " << bad;
        QTest::newRow("scheme only") << "http://" << bad;
        QTest::newRow("other scheme") << "ftp://127.0.0.1/api/mobile.php" << bad;
        QTest::newRow("file scheme") << "file:///etc/passwd" << bad;
        QTest::newRow("open bracket") << "http://[::1/api/mobile.php" << bad;
        QTest::newRow("port out of range") << "http://127.0.0.1:99999/api/mobile.php" << bad;
        QTest::newRow("control characters") << "http://127.0.0.1/\r\nx" << bad;
    }
    void unreachable_or_malformed_address() {
        QFETCH(QString, base_url);
        QFETCH(QString, reason);
        MobileApiClient client(config_for(base_url, 2), TOKEN);
        // Two different calls are tried, as the failure must look the same whether the client was
        // reading or sending.
        for (const auto& call : {std::function<void()>([&] { client.ping(); }),
                                 std::function<void()>([&] { client.send(1, "hi"); })}) {
            const auto error = api_error_from(call);
            QVERIFY(error);
            QCOMPARE(error->message(), NO_CONNECTION_TEXT);
            QCOMPARE(error->reason(), reason);
            QCOMPARE(error->status(), std::nullopt);
            QCOMPARE(error->code(), std::nullopt);
            QVERIFY(error->is_transport_failure());
        }
    }

    void self_signed_certificate_data() {
        QTest::addColumn<bool>("verify");
        QTest::newRow("verification on refuses") << true;
        QTest::newRow("verification off accepts") << false;
    }
    void self_signed_certificate() {
        QFETCH(bool, verify);
        ScriptedServer server(ScriptedServer::Tls::SelfSigned);
        // Scripted for both rows, so with verification on it is the client that turns a working
        // server down.
        server.script("ping", ScriptedReply::json("{\"ok\":true,\"pong\":1}"));
        AppConfig config = config_for(server.api_url());
        config.verify_tls = verify;
        MobileApiClient client(config);
        if (verify) {
            const auto error = api_error_from([&] { client.ping(); });
            QVERIFY(error);
            QCOMPARE(error->message(), NO_CONNECTION_TEXT);
            QCOMPARE(error->reason(), QStringLiteral("اتصال امن با سرور برقرار نشد."));
            // The handshake failed before any request was written, so nothing of the call reached
            // the server.
            QCOMPARE(server.request_count(), 0);
        } else {
            QCOMPARE(client.ping().value("pong").toInt(), 1);
        }
    }

    // Redirects on the configured origin are followed: 301/302 turn a POST
    // into a GET without body, 303 always does, 307/308 repeat it as it was,
    // the token headers included.
    void same_origin_redirect_followed_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("302 GET") << 302 << false << "GET" << QByteArray();
        QTest::newRow("301 POST becomes GET") << 301 << true << "GET" << QByteArray();
        QTest::newRow("303 POST becomes GET") << 303 << true << "GET" << QByteArray();
        QTest::newRow("307 POST stays") << 307 << true << "POST" << QByteArray("conversation_id=5");
        QTest::newRow("308 POST stays") << 308 << true << "POST" << QByteArray("conversation_id=5");
    }
    void same_origin_redirect_followed() {
        QFETCH(int, status);
        QFETCH(bool, post);
        QFETCH(QString, method);
        QFETCH(QByteArray, body);

        ScriptedServer server;
        // The POST rows use a call with a form body, so the landed request shows whether the body
        // was dropped or repeated.
        const QString action = post ? "close" : "badge";
        server.serve_path("/moved/mobile.php", ScriptedReply::json("{\"ok\":true,\"moved\":1}"));
        // The target is absolute but has the server's own origin; only the path differs.
        server.script(action, ScriptedReply::redirect(
                                  server.origin() + "/moved/mobile.php?action=" + action, status));
        MobileApiClient client(config_for(server.api_url()), TOKEN);
        const QJsonObject reply = post ? client.close_conversation(5) : client.badge();
        QCOMPARE(reply.value("moved").toInt(), 1);

        // One request to the original address and one to the new one; the last recorded is the one
        // that landed.
        QCOMPARE(server.request_count(), 2);
        const auto landed = server.requests().back();
        QCOMPARE(landed.path, QStringLiteral("/moved/mobile.php"));
        QCOMPARE(landed.method, method);
        QCOMPARE(landed.body, body);
        QCOMPARE(landed.header("user-agent"), QStringLiteral("Varzano-Windows/1.0"));
        // Both token headers must be on the followed request too, including when the method
        // changed to GET.
        QCOMPARE(landed.header("x-api-token"), TOKEN);
        QCOMPARE(landed.header("authorization"), "Bearer " + TOKEN);
    }

    // A redirect to another host, or from https to plain http, is not made
    // at all: the token, the password and the upload stay where they were
    // sent, the call fails as a lost connection and one line names the
    // refused address without its user, query or fragment.
    void redirect_off_the_origin_is_refused_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("from_https");
        QTest::addColumn<QString>("kind");
        // Five statuses, two ways of leaving the origin and three kinds of call make 30 rows.
        for (const int status : {301, 302, 303, 307, 308}) {
            for (const bool from_https : {false, true}) {
                for (const char* kind : {"GET", "sign-in", "upload"}) {
                    QTest::addRow("%d to %s, %s", status,
                                  from_https ? "http from https" : "another host", kind)
                        << status << from_https << QString::fromLatin1(kind);
                }
            }
        }
    }
    void redirect_off_the_origin_is_refused() {
        QFETCH(int, status);
        QFETCH(bool, from_https);
        QFETCH(QString, kind);

        ScriptedServer server(from_https ? ScriptedServer::Tls::SelfSigned
                                         : ScriptedServer::Tls::Off);
        ScriptedServer other(ScriptedServer::Tls::Off, from_https ? QStringLiteral("127.0.0.1")
                                                                  : QStringLiteral("127.0.0.2"));
        // The other server would answer with success and a token of its own, so a redirect that
        // was followed could not pass for a failed call.
        other.set_fallback(ScriptedReply::json(R"({"ok":true,"token":"other"})"));
        const QString action = kind == "GET" ? "badge" : kind == "sign-in" ? "login" : "upload";
        QUrl location(other.api_url());
        // User, query and fragment are filled in so that the log check at the end can prove they
        // are cut; the query even holds the token.
        location.setUserInfo("who:pw");
        location.setQuery("action=" + action + "&token=" + TOKEN);
        location.setFragment("part");
        server.script(action, ScriptedReply::redirect(location.toString(), status));

        QTemporaryDir dir;
        const QString file = dir.filePath("note.txt");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("upload body");
        f.close();

        AppConfig config = config_for(server.api_url());
        // With verification on, the self-signed server would fail at the handshake with the same
        // message, and the redirect would never be seen.
        config.verify_tls = false;
        // Signing in starts without a token, so a token found afterwards could only have come from
        // a reply.
        MobileApiClient client(config, kind == "sign-in" ? std::nullopt : std::optional(TOKEN));
        StdoutCapture out;
        const auto error = api_error_from([&] {
            if (kind == "GET") {
                client.badge();
            } else if (kind == "sign-in") {
                client.login("op@example.com", "pw-secret", "desk");
            } else {
                client.upload(7, file);
            }
        });
        QVERIFY(error);
        QCOMPARE(error->message(), NO_CONNECTION_TEXT);
        QCOMPARE(other.request_count(), 0);
        // Exactly one request: the refused call is not repeated against the original server
        // either.
        QCOMPARE(server.requests_for(action).size(), size_t(1));
        QCOMPARE(client.token(), kind == "sign-in" ? std::nullopt : std::optional(TOKEN));
        // The whole output is compared, so a second line, or any part of the address beyond
        // api_url(), fails the test.
        QCOMPARE(out.text(), "[Http] refused redirect: " + QString::number(status) + " " +
                                 other.api_url() + "\n");
    }

    void endless_redirects_fail() {
        ScriptedServer server;
        // The target is the same action, which answers with the same redirect each time.
        server.script("ping", ScriptedReply::redirect(server.api_url() + "?action=ping"));
        MobileApiClient client(config_for(server.api_url()));
        const auto error = api_error_from([&] { client.ping(); });
        QVERIFY(error);
        QCOMPARE(error->message(), NO_CONNECTION_TEXT);
        // The first request is not a redirect, hence the extra one: a limit of 5 would give 6
        // requests.
        QCOMPARE(server.request_count(), MAX_REDIRECTS + 1);
    }

    void oversized_reply_is_refused() {
        ScriptedServer server;
        QByteArray huge = "{\"ok\":true,\"pad\":\"";
        // The reply is valid JSON with "ok" true, so its 65 MiB of padding is the only ground for
        // refusing it.
        huge += QByteArray(65 * 1024 * 1024, 'a');
        huge += "\"}";
        server.script("ping", ScriptedReply::json(huge));
        MobileApiClient client(config_for(server.api_url(), 20));
        const auto error = api_error_from([&] { client.ping(); });
        QVERIFY(error);
        QCOMPARE(error->message(), INVALID_REPLY_TEXT);
        // The status is kept, unlike in a time-out, because the server did answer before the reply
        // was refused.
        QCOMPARE(error->status(), std::optional(200));
    }

    void one_thread_keeps_one_connection() {
        ScriptedServer server;
        server.script("ping", ScriptedReply::json("{\"ok\":true}"));
        server.script("send", ScriptedReply::json("{\"ok\":true}"));
        MobileApiClient client(config_for(server.api_url()), TOKEN);
        for (int i = 0; i < 200; ++i) {
            client.ping();
        }
        // Mixed methods and bodies still reuse it.
        client.send(1, "x");
        client.ping();
        // 200 pings, one send and one last ping.
        QCOMPARE(server.request_count(), 202);
        QCOMPARE(server.connection_count(), 1);
    }

    void connection_closed_by_server_is_replaced() {
        ScriptedServer server;
        ScriptedReply closing = ScriptedReply::json("{\"ok\":true,\"n\":1}");
        // The header tells the client that this connection ends with the reply, so the next call
        // has to open another.
        closing.headers = {{"Connection", "close"}};
        server.script("ping", {closing, ScriptedReply::json("{\"ok\":true,\"n\":2}")});
        MobileApiClient client(config_for(server.api_url()));
        QCOMPARE(client.ping().value("n").toInt(), 1);
        QCOMPARE(client.ping().value("n").toInt(), 2);
        QCOMPARE(client.ping().value("n").toInt(), 2);
        // The first ping uses up one connection; the second and third share the replacement.
        QCOMPARE(server.connection_count(), 2);
    }

    // Pool threads come and go; a call from a new thread still finds the
    // connection the last call left open. Another client keeps its own.
    void threads_share_the_clients_connection() {
        ScriptedServer server;
        server.script("ping", ScriptedReply::json("{\"ok\":true}"));
        MobileApiClient client(config_for(server.api_url()));
        int failures = 0;
        for (int i = 0; i < 10; ++i) {
            // Each thread is joined before the next starts, so calls never overlap and the plain
            // failures counter needs no lock.
            std::thread([&] {
                try {
                    client.ping();
                } catch (...) {
                    ++failures;
                }
            }).join();
        }
        QCOMPARE(failures, 0);
        QCOMPARE(server.request_count(), 10);
        QCOMPARE(server.connection_count(), 1);

        MobileApiClient other(config_for(server.api_url()));
        server.clear_records();
        client.ping();
        other.ping();
        // Two in total: the one this client kept open and a new one for the other client.
        QCOMPARE(server.connection_count(), 2);
    }

    void close_during_a_call() {
        ScriptedServer server;
        ScriptedReply slow = ScriptedReply::json("{\"ok\":true}");
        // Shorter than the client's 10 s time-out, so a time-out cannot be what ends the call.
        slow.delay_ms = 3000;
        server.script("ping", {slow, ScriptedReply::json("{\"ok\":true,\"again\":1}")});
        MobileApiClient client(config_for(server.api_url(), 10));
        std::optional<ApiError> error;
        std::thread caller([&] { error = api_error_from([&] { client.ping(); }); });
        // Waits until the request has reached the server, so that close() meets a call in progress
        // and not one yet to start.
        QTRY_COMPARE(server.request_count(), 1);
        client.close();
        // The join must come before error is read, as the caller thread writes it.
        caller.join();
        QVERIFY(error);
        QCOMPARE(error->message(), NO_CONNECTION_TEXT);
        // The client still works after close(): a new session is made.
        QCOMPARE(client.ping().value("again").toInt(), 1);
    }

    // Quitting with calls running must not wait for them one after another.
    void close_ends_running_calls_together() {
        ScriptedServer server;
        ScriptedReply slow = ScriptedReply::json("{\"ok\":true}");
        // Neither the 8 s delay nor the 20 s time-out can end a call within the second allowed
        // below; only close() can.
        slow.delay_ms = 8000;
        server.script("ping", slow);
        MobileApiClient client(config_for(server.api_url(), 20));
        constexpr int CALLS = 6;
        // Sized before the threads start, so each writes its own element and the vector never
        // reallocates under them.
        std::vector<std::optional<ApiError>> errors(CALLS);
        std::vector<std::thread> callers;
        for (int i = 0; i < CALLS; ++i) {
            callers.emplace_back([&, i] { errors[i] = api_error_from([&] { client.ping(); }); });
        }
        // All six requests must be in progress before the clock starts, or close() would have
        // fewer calls to end.
        QTRY_COMPARE(server.request_count(), CALLS);
        QElapsedTimer clock;
        clock.start();
        client.close();
        // Taken before the joins, so it measures close() alone. Waiting out even one of the 8 s
        // replies would break the limit of 1000 ms.
        const qint64 close_ms = clock.elapsed();
        for (auto& t : callers) {
            t.join();
        }
        QVERIFY2(close_ms < 1000, qPrintable(QString::number(close_ms)));
        for (const auto& error : errors) {
            QVERIFY(error);
            QCOMPARE(error->message(), NO_CONNECTION_TEXT);
        }
    }

    void token_is_shared_safely_between_threads() {
        ScriptedServer server;
        server.script("me", ScriptedReply::json("{\"ok\":true}"));
        MobileApiClient client(config_for(server.api_url()), QStringLiteral("a"));
        std::atomic<bool> stop{false};
        // Swaps the token between "a" and "b" as fast as it can while the main thread makes its
        // calls.
        std::thread writer([&] {
            for (int i = 0; !stop; ++i) {
                client.set_token(i % 2 ? QStringLiteral("a") : QStringLiteral("b"));
            }
        });
        for (int i = 0; i < 50; ++i) {
            client.me();
        }
        // The writer is stopped and joined before the checks, because a failing QVERIFY returns at
        // once and destroying a thread that is still joinable ends the program.
        stop = true;
        writer.join();
        for (const auto& r : server.requests()) {
            const QString t = r.header("x-api-token");
            QVERIFY(t == "a" || t == "b");
            // Either token is fine, but both headers must carry the same one. "a" beside "Bearer
            // b" would mean that the token changed between two reads within one request.
            QCOMPARE(r.header("authorization"), "Bearer " + t);
        }
    }
};

// Runs the tests without a GUI application. The generated moc file is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ApiTransportTest)
#include "test_api_transport.moc"
