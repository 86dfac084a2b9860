// The client's own API layer against the development server: the real
// MobileApiClient signs in, works the inbox and sends; the real SyncService
// follows the stream. Both sides must agree on every request and reply.

#include "app/api/api_error.h"
#include "app/api/mobile_api_client.h"
#include "app/reports/report_sections.h"
#include "app/sync_service/sync_service.h"
#include "mock_fixture.h"
#include "store.h"
#include "support/isolation.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// Runs the application's MobileApiClient and SyncService against a mock service living in the same
// process, and checks that both sides read each other's requests and replies alike. Each data row
// gets a new service, a configuration pointing at it and a client. Tests change the server's
// behaviour through its control endpoint, then look at what the client returns, throws or signals.
// The sync tests build their SyncService as a local on top of the shared client, so it is gone
// before cleanup frees that client.
AppConfig config_for(const mock::MockService& service, bool verify_tls = true) {
    AppConfig config;
    config.api_base_url = service.api_base();
    config.site_base_url = service.site_base();
    config.verify_tls = verify_tls;
    config.request_timeout_seconds = 10;
    return config;
}

// Turns a thrown ApiError into a value that can be compared. Other exception types pass through.
// If the call succeeds, the result carries the text "no error", so a test expecting a refusal
// fails on its comparison and shows why.
ApiError api_error_from(const std::function<void()>& call) {
    try {
        call();
    } catch (const ApiError& e) {
        return e;
    }
    return ApiError(QStringLiteral("no error"));
}

// Uses its own connection, so it needs no sign-in and leaves the tested client's session alone.
// The result is tested before the status is read, because it is empty when no reply arrived. A
// failed check here leaves this helper only, not the calling test.
void control(const mock::MockService& service, const char* json) {
    httplib::Client http(service.origin().toStdString());
    const auto r = http.Post("/__control", json, "application/json");
    QVERIFY(r && r->status == 200);
}

} // namespace

class ClientIntegrationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<mock::MockService> service_;
    std::unique_ptr<AppConfig> config_;
    std::unique_ptr<MobileApiClient> client_;

private Q_SLOTS:
    void init() {
        service_ = start_service();
        config_ = std::make_unique<AppConfig>(config_for(*service_));
        client_ = std::make_unique<MobileApiClient>(*config_);
    }
    // The client is dropped before the service it talks to. The configuration stays until the next
    // init replaces it, by which time no client is using it.
    void cleanup() {
        client_.reset();
        service_.reset();
    }

    void signs_in_lists_replies_and_finds_the_reply() {
        // Blanks around the address must not prevent the sign-in.
        const QJsonObject login = client_->login("  sara@varzano.test ", "varzano-dev");
        // The client keeps the token from the reply itself; the calls below depend on it.
        QCOMPARE(client_->token().value_or(QString()), login["token"].toString());
        QVERIFY(!client_->token()->isEmpty());

        const QJsonObject list =
            client_->conversations("all", "all", "all", std::nullopt, std::nullopt, 1, 50);
        const QJsonArray rows = list["conversations"].toArray();
        // A full page is expected, so the seeded data must hold at least 50 conversations.
        QCOMPARE(rows.size(), 50);
        QVERIFY(!list["now"].toString().isEmpty());
        const qint64 id = rows[0]["id"].toInteger();

        const QJsonObject first = client_->messages(id);
        // The newest id before sending marks the point from which the later request asks for news.
        const qint64 last = first["messages"].toArray().last()["id"].toInteger();
        // The outer blanks must go while the Persian text and the dash come back unchanged.
        const QJsonObject sent = client_->send(id, "  پاسخ از برنامه — reply from the client  ");
        QCOMPARE(sent["message"]["body"].toString(),
                 QStringLiteral("پاسخ از برنامه — reply from the client"));

        // Given the last known id, the server returns only what came after it: exactly the message
        // just sent.
        const QJsonArray newer = client_->messages(id, last)["messages"].toArray();
        QCOMPARE(newer.size(), 1);
        QCOMPARE(newer[0]["id"], sent["message"]["id"]);
        QCOMPARE(newer[0]["sender"].toString(), QStringLiteral("operator"));
        QCOMPARE(newer[0]["operator_name"].toString(), login["user"]["name"].toString());
    }

    void every_operation_is_understood() {
        client_->login("sara@varzano.test", "varzano-dev");
        QVERIFY(client_->ping()["ok"].toBool());
        QCOMPARE(client_->me().value("user")["id"].toInt(), 2);
        QCOMPARE(client_->set_status("offline")["status"].toString(), QStringLiteral("offline"));
        QVERIFY(client_->conversations()["counts"].isObject());
        // A search text of one blank must be accepted. Only a non-empty reply object is checked,
        // not whether any rows matched.
        QVERIFY(!client_->conversations("open", "me", "unread", 1, QStringLiteral(" ")).isEmpty());
        const QJsonObject found =
            client_->conversations("all", "all", "all", std::nullopt, QStringLiteral("Support"));
        QVERIFY(found.contains("conversations"));
        QVERIFY(client_->history(3, 100000)["messages"].isArray());
        QVERIFY(!client_->ai_summarize(3)["summary"].toString().isEmpty());
        QVERIFY(!client_->ai_suggest(3)["text"].toString().isEmpty());
        // Closing comes before reopening, so conversation 3 is open again for the steps that
        // follow.
        QCOMPARE(client_->close_conversation(3)["status"].toString(), QStringLiteral("closed"));
        QCOMPARE(client_->reopen_conversation(3)["status"].toString(), QStringLiteral("open"));
        QCOMPARE(client_->assign(3, 5)["assigned_user_id"].toInt(), 5);
        // The priority comes back trimmed and in lower case.
        QCOMPARE(client_->update_conversation_priority(3, " Medium ")["priority"].toString(),
                 QStringLiteral("medium"));
        QVERIFY(client_->members()["members"].toArray().size() >= 6);
        QVERIFY(!client_->canned()["canned"].toArray().isEmpty());
        QVERIFY(client_->badge().contains("unread"));
        // A request for 365 days yields 90 daily rows, so the period is capped at 90.
        QCOMPARE(client_->reports(365)["daily"].toArray().size(), 90);
        // The third argument makes this a note: the stored sender is "note", where an ordinary
        // reply has "operator".
        QCOMPARE(client_->send(3, "note text", "note").value("message")["sender"].toString(),
                 QStringLiteral("note"));

        QTemporaryDir dir;
        QFile file(dir.filePath("receipt.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = "%PDF-1.4 a small receipt";
        file.write(bytes);
        // Closing writes the buffered bytes out before upload opens the file by name.
        file.close();
        const QJsonObject uploaded = client_->upload(3, file.fileName());
        QCOMPARE(uploaded["message"]["attachment_kind"].toString(), QStringLiteral("pdf"));
        QCOMPARE(uploaded["message"]["attachment_name"].toString(), QStringLiteral("receipt.pdf"));
        httplib::Client site(service_->origin().toStdString());
        // Only the path of the returned address is used, and it is requested from this service's
        // origin without a token. The bytes must match what was uploaded.
        const auto served =
            site.Get(QUrl(uploaded["message"]["attachment_url"].toString()).path().toStdString());
        QCOMPARE(QByteArray::fromStdString(served->body), bytes);

        // Has to come last, since it discards the token the calls above rely on.
        client_->logout();
        QVERIFY(!client_->token().has_value());
    }

    // Whatever form a period's report comes in, the client's readers get
    // every figure the dashboard shows out of it.
    void every_report_form_reads_in_full_data() {
        QTest::addColumn<int>("days");
        QTest::newRow("today") << 1;
        QTest::newRow("week") << 7;
        QTest::newRow("month") << 30;
        QTest::newRow("quarter") << 90;
    }
    void every_report_form_reads_in_full() {
        QFETCH(int, days);
        client_->login("sara@varzano.test", "varzano-dev");
        const QJsonObject reply = client_->reports(days);
        const reports::Summary summary = reports::read_summary(reply["summary"].toObject());
        QVERIFY(summary.resolved.has_value());
        QVERIFY(summary.rate.has_value());
        QVERIFY(summary.response_time.has_value());
        // Accepts hours followed by "h " or a colon, so "2h 5m" and "2:05" pass while "45m" does
        // not.
        QVERIFY(summary.response_time->contains(QRegularExpression("^\\d+(h |:)")));
        const reports::DailySeries series = reports::read_daily(reply["daily"].toArray());
        // One label for each day asked for, including days without traffic, and the last one is
        // today.
        QCOMPARE(series.labels.size(), days);
        QVERIFY(series.messages);
        QVERIFY(series.response);
        QCOMPARE(series.labels.last(), QDate::currentDate().toString("MM/dd"));
        int inbound = 0;
        // Summed over the period, so single days may be zero as long as some inbound traffic was
        // read.
        for (const double v : series.inbound) {
            inbound += int(v);
        }
        QVERIFY(inbound > 0);
        const QJsonArray operators = reply["operators"].toArray();
        QVERIFY(operators.size() >= 5);
        for (const QJsonValue& row : operators) {
            const reports::OperatorRow read = reports::read_operator(row.toObject());
            QVERIFY(read.name.has_value());
            QVERIFY(read.resolved.has_value());
            QVERIFY(read.satisfaction.has_value());
        }
    }

    void server_refusals_become_auth_errors_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("code");
        QTest::newRow("wrong password") << "password"
                                        << "invalid_credentials";
        QTest::newRow("revoked token") << "revoked"
                                       << "invalid_token";
        QTest::newRow("expired token") << "expired"
                                       << "token_expired";
    }
    void server_refusals_become_auth_errors() {
        QFETCH(QString, how);
        QFETCH(QString, code);
        // The braces matter: with empty parentheses this line would declare a function instead of
        // a variable.
        ApiError e(QString{});
        if (how == "password") {
            e = api_error_from([this] { client_->login("sara@varzano.test", "wrong"); });
        } else {
            client_->login("sara@varzano.test", "varzano-dev");
            // Copied before logout, which clears the client's own token. Putting it back makes the
            // client present a token the server has already dropped.
            const QString token = *client_->token();
            if (how == "revoked") {
                client_->logout();
                client_->set_token(token);
            } else {
                // Here the client keeps its token and the server ends it, so the code tells expiry
                // from revocation.
                control(*service_, R"({"expire_tokens":true})");
            }
            e = api_error_from([this] { client_->me(); });
        }
        QCOMPARE(e.status().value_or(0), 401);
        QCOMPARE(e.code().value_or(QString()), code);
        QVERIFY(e.is_auth_error());
        QVERIFY(!e.message().isEmpty());
    }

    void injected_faults_reach_the_client_as_failures_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("server error")
            << R"({"status":{"badge":500}})" << 500 << "خطای آزمایشی سرور (500)";
        // The HTTP exchange itself succeeded, so the error keeps status 200 although the body
        // could not be read.
        QTest::newRow("not json") << R"({"invalid_json":{"badge":true}})" << 200
                                  << "پاسخ نامعتبر از سرور دریافت شد.";
        // No reply arrives, so the error has no HTTP status; the 0 comes from value_or in the
        // test.
        QTest::newRow("dropped") << R"({"drop":{"badge":true}})" << 0
                                 << "ارتباط با سرور برقرار نشد.";
    }
    void injected_faults_reach_the_client_as_failures() {
        QFETCH(QString, json);
        QFETCH(int, status);
        QFETCH(QString, message);
        client_->login("sara@varzano.test", "varzano-dev");
        control(*service_, json.toUtf8().constData());
        const ApiError e = api_error_from([this] { client_->badge(); });
        QCOMPARE(e.message(), message);
        QCOMPARE(e.status().value_or(0), status);
        // A fault on the server must not look like a lost sign-in.
        QVERIFY(!e.is_auth_error());
        // The fault was set for badge alone, so another action still works with the same token.
        QVERIFY(client_->canned()["ok"].toBool()); // the session goes on
    }

    // Both clients talk to the same TLS service and differ only in verify_tls, so the setting
    // alone decides the outcome.
    void tls_verification_on_and_off() {
        mock::ServiceOptions options;
        options.tls = true;
        auto tls = start_service(options);
        const AppConfig checked = config_for(*tls, true);
        const AppConfig unchecked = config_for(*tls, false);
        MobileApiClient verifying(checked);
        const ApiError refused = api_error_from([&] { verifying.ping(); });
        QCOMPARE(refused.message(), QStringLiteral("ارتباط با سرور برقرار نشد."));
        // The handshake fails before any HTTP reply, so there is no status and the message is the
        // one for a failed connection.
        QVERIFY(!refused.status().has_value());
        MobileApiClient trusting(unchecked);
        QVERIFY(trusting.ping()["ok"].toBool());
        QVERIFY(trusting.login("sara@varzano.test", "varzano-dev")["token"].toString().size() ==
                64);
    }

    void sync_walks_silently_then_wakes_on_a_message() {
        IsolatedEnvironment isolation;
        client_->login("sara@varzano.test", "varzano-dev");
        SyncService sync(*client_, 25, {}, *config_);
        // The spies are attached before start, so no early signal is missed.
        QSignalSpy bootstrap(&sync, &SyncService::bootstrap_completed);
        QSignalSpy received(&sync, &SyncService::messages_received);
        sync.start(QStringLiteral("1/2"));
        QTRY_COMPARE_WITH_TIMEOUT(bootstrap.size(), 1, 30000);
        qint64 newest = 0;
        {
            // The store is shared with the running server, so its mutex is held for the read. The
            // inner block releases it before the test waits on the server again.
            std::lock_guard lock(service_->store().mutex);
            newest = service_->store().last_message_id();
        }
        // The walk must end at the newest stored message, or later polling would start from the
        // wrong place.
        QCOMPARE(bootstrap.at(0).at(0).toLongLong(), newest);
        QCOMPARE(received.size(), 0); // the walk announces nothing
        // Let the normal long-poll reach the server before the visitor writes.
        QTRY_VERIFY_WITH_TIMEOUT(service_->store().pending_sync_count() == 1, 5000);
        // Started before the control request, so the reported time includes delivering the
        // visitor's message to the server.
        QElapsedTimer clock;
        clock.start();
        control(*service_,
                R"({"visitor_message":{"conversation_id":9,"body":"Is anyone there?"}})");
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 5000);
        qInfo("messages_received %lld ms after the visitor wrote", clock.elapsed());
        const QJsonArray messages = received.at(0).at(0).value<QJsonArray>();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0]["conversation_id"].toInt(), 9);
        // Ids are consecutive and the position moves on with the delivery: if the walk ended at
        // 500, it now stands at 501.
        QCOMPARE(sync.last_message_id(), newest + 1);
        sync.stop();
    }

    void sync_stops_on_a_server_without_it_and_on_expiry_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("signal");
        QTest::newRow("no sync action") << R"({"sync_404":true})"
                                        << "unsupported";
        QTest::newRow("tokens expired") << R"({"expire_tokens":true})"
                                        << "auth_failed";
    }
    void sync_stops_on_a_server_without_it_and_on_expiry() {
        QFETCH(QString, json);
        QFETCH(QString, signal);
        IsolatedEnvironment isolation;
        client_->login("sara@varzano.test", "varzano-dev");
        // Set after the sign-in, so that there is a token to expire, and before start, so that the
        // first sync request already meets the refusal.
        control(*service_, json.toUtf8().constData());
        SyncService sync(*client_, 25, {}, *config_);
        QSignalSpy unsupported(&sync, &SyncService::unsupported);
        QSignalSpy auth_failed(&sync, &SyncService::auth_failed);
        sync.start(QString(), 0);
        // Nothing here calls stop: the service has to end by itself when it meets either refusal.
        QTRY_VERIFY_WITH_TIMEOUT(!sync.is_running(), 10000);
        // Exactly one signal of the expected kind and none of the other, so a server without sync
        // is not mistaken for a lost session.
        QCOMPARE(unsupported.size(), signal == "unsupported" ? 1 : 0);
        QCOMPARE(auth_failed.size(), signal == "auth_failed" ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(ClientIntegrationTest)
#include "test_client_integration.moc"
