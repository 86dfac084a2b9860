// Fault injection, by command-line flags and by the control endpoint: each
// fault does what it says to the action it names and leaves the others.

#include "faults.h"
#include "mock_fixture.h"
#include "options.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

// Each row of cases() describes one fault twice, as command-line flags and as a body for
// /__control, with a single expected effect. by_flag() and by_control() feed the same rows to
// observe(), so both ways of setting a fault are held to the same result. The remaining slots
// cover what a row cannot express: precedence, stalls, refused flags, token files and the control
// switch.
class FaultsTest : public QObject {
    Q_OBJECT

    static void control(mock::MockService& service, const char* json, int status = 200) {
        httplib::Client http(service.origin().toStdString());
        // The result is empty when the transport fails, so it is checked before its status is
        // read. A failed check in this helper returns from the helper alone; the calling slot
        // carries on with its next line.
        const auto r = http.Post("/__control", json, "application/json");
        QVERIFY(r);
        QCOMPARE(r->status, status);
    }

    // What the fault did to one request of `action`, and to a ping beside it.
    static void observe(mock::MockService& service, const QString& action, const QString& effect,
                        int value) {
        // The sign-in comes before the clock starts, so its time is not counted. It works with a
        // fault in force because no row names the login action.
        ApiClient api(service);
        QVERIFY(api.login().ok());
        QElapsedTimer clock;
        clock.start();
        const HttpResult r = action == "sync"
                                 ? api.get(action, {{"last_message_id", "0"}, {"wait", "0"}})
                                 : api.get(action);
        const qint64 took = clock.elapsed();
        // The latency and stall rows share this branch. Only a lower bound is checked: with 400 a
        // reply after 400 ms or later passes, so a slow machine cannot fail it.
        if (effect == "latency") {
            QVERIFY(r.ok());
            QVERIFY2(took >= value, qPrintable(QString::number(took)));
        } else if (effect == "status") {
            // An injected status must still carry the API's error shape: ok is false and error
            // holds some text.
            QCOMPARE(r.status, value);
            QCOMPARE(r.body["ok"], QJsonValue(false));
            QVERIFY(!r.body["error"].toString().isEmpty());
        } else if (effect == "invalid_json") {
            QCOMPARE(r.status, 200);
            // An empty body would also parse to a null document, so this check shows that broken
            // text really was sent.
            QVERIFY(!r.raw.isEmpty());
            QVERIFY(!r.json_object);
            QVERIFY(QJsonDocument::fromJson(r.raw).isNull());
        } else if (effect == "not_object") {
            QCOMPARE(r.status, 200);
            QVERIFY(!r.json_object);
            // The body parses here, which sets this fault apart from invalid_json, where the
            // document is null.
            QVERIFY(QJsonDocument::fromJson(r.raw).isArray());
        } else if (effect == "drop") {
            QCOMPARE(r.status, 0); // the transport failed
        } else if (effect == "sync_404") {
            // The row's value is 0 and not read; the status is fixed by the effect itself.
            QCOMPARE(r.status, 404);
            QCOMPARE(r.body["code"].toString(), QStringLiteral("unknown_action"));
        }
        // Other actions are untouched.
        clock.restart();
        // No row names the canned action, so it has to succeed whichever fault is set.
        QVERIFY(api.get("canned").ok());
        QVERIFY(clock.elapsed() < 1000);
    }

    // Shared by both data slots. The value column holds milliseconds for latency, an HTTP status
    // for status, and an unread 0 for the other effects.
    static void cases() {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<int>("value");
        QTest::newRow("latency") << QStringList{"--latency", "badge=400"}
                                 << R"({"latency_ms":{"badge":400}})"
                                 << "badge"
                                 << "latency" << 400;
        // To a waiting client a stall looks just like latency, hence the same effect;
        // a_stalled_send_is_stored_first() tests where the two part.
        QTest::newRow("stall") << QStringList{"--stall", "badge=400"}
                               << R"({"stall_ms":{"badge":400}})"
                               << "badge"
                               << "latency" << 400;
        QTest::newRow("status 500")
            << QStringList{"--fail", "badge=500"} << R"({"status":{"badge":500}})"
            << "badge"
            << "status" << 500;
        QTest::newRow("status 401")
            << QStringList{"--fail", "members=401"} << R"({"status":{"members":401}})"
            << "members"
            << "status" << 401;
        QTest::newRow("invalid json")
            << QStringList{"--invalid-json", "me"} << R"({"invalid_json":{"me":true}})"
            << "me"
            << "invalid_json" << 0;
        QTest::newRow("not an object")
            << QStringList{"--not-object", "members"} << R"({"not_object":{"members":true}})"
            << "members"
            << "not_object" << 0;
        QTest::newRow("dropped connection")
            << QStringList{"--drop", "badge"} << R"({"drop":{"badge":true}})"
            << "badge"
            << "drop" << 0;
        QTest::newRow("sync 404") << QStringList{"--sync-404"} << R"({"sync_404":true})"
                                  << "sync"
                                  << "sync_404" << 0;
    }

private Q_SLOTS:
    void by_flag_data() { cases(); }
    void by_flag() {
        QFETCH(QStringList, flags);
        QFETCH(QString, action);
        QFETCH(QString, effect);
        QFETCH(int, value);
        QString error;
        // Flags take the path of a real start: parsed into service options, which the service is
        // then built with. Nothing is sent to the control endpoint in this slot.
        auto cl = mock::parse_command_line(flags, error);
        QVERIFY2(cl, qPrintable(error));
        cl->service.log_requests = false;
        auto service = start_service(cl->service);
        observe(*service, action, effect, value);
    }

    void by_control_data() { cases(); }
    void by_control() {
        QFETCH(QString, json);
        QFETCH(QString, action);
        QFETCH(QString, effect);
        QFETCH(int, value);
        auto service = start_service();
        // The temporary QByteArray lives until the end of this statement, so the pointer stays
        // valid throughout the call.
        control(*service, json.toUtf8().constData());
        observe(*service, action, effect, value);
        // And reset takes it away again.
        control(*service, R"({"reset":true})");
        ApiClient api(*service);
        QVERIFY(api.login().ok());
        // The same action that was just disturbed must now succeed. The two parameters are there
        // for the sync row and go along with the other actions too.
        QVERIFY(api.get(action, {{"last_message_id", "0"}, {"wait", "0"}}).ok());
    }

    void wildcard_and_removal() {
        auto service = start_service();
        control(*service, R"({"status":{"*":503}})");
        ApiClient api(*service);
        QCOMPARE(api.get("ping").status, 503);
        QCOMPARE(
            api.post("login", {{"email", "sara@varzano.test"}, {"password", "varzano-dev"}}).status,
            503);
        // A named action wins over the wildcard; 0 removes a fault.
        control(*service, R"({"status":{"ping":200}})");
        QVERIFY(api.get("ping").ok());
        // Zeroing both entries must leave the status map empty, not holding zeros, which the text
        // search below relies on. That search expects compact JSON, without a space after the
        // colon.
        control(*service, R"({"status":{"*":0, "ping":0}})");
        QVERIFY(api.login().ok());
        httplib::Client http(service->origin().toStdString());
        const auto shown = http.Get("/__control");
        QVERIFY(shown->body.find("\"status\":{}") != std::string::npos);
    }

    // A stalled send is stored before its reply is held back: a client
    // that gave up on it finds the message at once.
    void a_stalled_send_is_stored_first() {
        auto service = start_service();
        // The stall of 2000 ms far outlasts the sender's read timeout of 300000 microseconds, or
        // 300 ms. The send therefore ends with status 0, and the reader looks while most of the
        // stall is still to run.
        control(*service, R"({"stall_ms":{"send":2000}})");
        ApiClient sender(*service);
        QVERIFY(sender.login().ok());
        // Shortened only after the sign-in, which keeps the client's usual timeout.
        sender.http().set_read_timeout(0, 300000);
        const QString body = QStringLiteral("stored before the stall");
        QCOMPARE(sender.post("send", {{"conversation_id", "3"}, {"body", body}}).status, 0);
        ApiClient reader(*service);
        QVERIFY(reader.login().ok());
        const QJsonArray messages =
            reader.get("messages", {{"conversation_id", "3"}}).body["messages"].toArray();
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages.last()["body"].toString(), body);
    }

    void bad_flags_are_refused_data() {
        QTest::addColumn<QStringList>("flags");
        QTest::newRow("latency without ms") << QStringList{"--latency", "badge"};
        QTest::newRow("stall without ms") << QStringList{"--stall", "send"};
        QTest::newRow("status out of range") << QStringList{"--fail", "badge=42"};
        QTest::newRow("no value") << QStringList{"--drop"};
        QTest::newRow("unknown flag") << QStringList{"--explode"};
        QTest::newRow("port word") << QStringList{"--port", "http"};
        // A TCP port is a 16-bit number, so 65535 is the highest.
        QTest::newRow("port too high") << QStringList{"--port", "70000"};
        QTest::newRow("simulate zero") << QStringList{"--simulate-visitors", "0"};
    }
    void bad_flags_are_refused() {
        QFETCH(QStringList, flags);
        QString error;
        // Refusal has two halves: no options come back, and the message is filled in for the user.
        QVERIFY(!mock::parse_command_line(flags, error));
        QVERIFY(!error.isEmpty());
    }

    // Every token the server hands out is appended to the file, and only
    // there: the state file keeps hashes.
    void issued_tokens_are_written_when_asked() {
        QTemporaryDir dir;
        const QString tokens = dir.filePath("tokens");
        const QString state = dir.filePath("state.json");
        QString error;
        auto cl = mock::parse_command_line({"--issued-tokens", tokens, "--state", state}, error);
        QVERIFY2(cl, qPrintable(error));
        cl->service.log_requests = false;
        auto service = start_service(cl->service);
        ApiClient first(*service);
        ApiClient second(*service);
        QVERIFY(first.login().ok());
        QVERIFY(second.login().ok());
        // A refused sign-in issues no token and must leave no line in the file.
        QCOMPARE(
            second.post("login", {{"email", "sara@varzano.test"}, {"password", "wrong"}}).status,
            401);
        // Both files are read after the service has stopped, when nothing writes to them any more.
        service->stop();
        QFile f(tokens);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The exact comparison fixes the order of issue, one token per line and a final newline,
        // and rules out a line for the refused sign-in.
        QCOMPARE(f.readAll(), first.token + '\n' + second.token + '\n');
        QCOMPARE(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        QFile saved(state);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(!saved.readAll().contains(first.token));
    }

    void control_can_be_switched_off() {
        mock::ServiceOptions options;
        options.control = false;
        auto service = start_service(options);
        // Beyond the 404, the body asks for every connection to be dropped, so the ping that
        // follows shows that the fault was not taken in either.
        control(*service, R"({"drop":{"*":true}})", 404);
        ApiClient api(*service);
        QVERIFY(api.get("ping").ok());
    }

    void expire_tokens_and_typing() {
        auto service = start_service();
        ApiClient api(*service);
        QVERIFY(api.login().ok());
        control(*service, R"({"typing":{"conversation_id":3,"text":"Maryam is typing…"}})");
        QCOMPARE(api.get("messages", {{"conversation_id", "3"}}).body["typing"].toString(),
                 QStringLiteral("Maryam is typing…"));
        // The typing text belongs to conversation 3 alone; a missing field and an empty one both
        // read as an empty string here.
        QCOMPARE(api.get("messages", {{"conversation_id", "4"}}).body["typing"].toString(),
                 QString());
        control(*service, R"({"expire_tokens":true})");
        // The token from the sign-in above is refused with its own code, which a client can tell
        // from other failures.
        QCOMPARE(api.get("me").body["code"].toString(), QStringLiteral("token_expired"));
        QVERIFY(api.login().ok()); // a new sign-in works again
        QVERIFY(api.get("me").ok());
    }
};

QTEST_GUILESS_MAIN(FaultsTest)
#include "test_faults.moc"
