// The server itself at fault: gone while the operator works and back on
// the same address, with and without sync; and a server whose certificate
// the client cannot verify.

#include "fault_support.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace e2e;

namespace {
constexpr int WINDOW_TIMEOUT_MS = 30000;
const Account ACCOUNT{QStringLiteral("faults.server@varzano.test"),
                      QStringLiteral("server-Secret-6")};
const QString CONNECTION_FAILED = QStringLiteral("[Splash] Connection failed: ApiError ");
} // namespace

class FaultServerTest : public QObject {
    Q_OBJECT

    MockService server_;
    QTemporaryDir state_;

    // The server with its workspace and tokens in a file, so a restart
    // keeps the session.
    QStringList kept_state() const {
        return {QStringLiteral("--state"), state_.filePath(QStringLiteral("state.json")),
                QStringLiteral("--max-wait"), QStringLiteral("1")};
    }

    // Stops the server until `gone` has been seen, then starts it again on
    // the same port with the same workspace.
    void gone_and_back(const std::function<bool()>& gone) {
        const int port = QUrl(server_.api_base()).port();
        server_.stop();
        QVERIFY2(wait_until(gone, 30000), "the client did not notice the server had gone");
        QVERIFY2(server_.start(ACCOUNT.args() + kept_state() +
                               QStringList{QStringLiteral("--port"), QString::number(port)}),
                 server_.output().constData());
        QCOMPARE(QUrl(server_.api_base()).port(), port);
    }

private Q_SLOTS:
    // Polling: every reconciliation fails while the server is away (the
    // card red, the failure printed), and the next one after it is back
    // turns the card green; the session is kept throughout.
    void gone_and_back_while_polling() {
        QVERIFY(start_server(server_, ACCOUNT, kept_state()));
        Varzano app;
        const std::optional<Window> main = start_signed_in(app, server_, ACCOUNT);
        QVERIFY(main);
        QVERIFY(wait_until([&] { return shows_connected(*main); }, 10000));
        const QByteArray token = *stored_credential();
        const qsizetype mark = app.output().size();
        gone_and_back([&] {
            return app.output().indexOf(
                       (QStringLiteral("[MainWindow] API reconciliation failed: ApiError ") +
                        NO_CONNECTION_TEXT)
                           .toUtf8(),
                       mark) >= 0 &&
                   shows_disconnected(*main);
        });
        QVERIFY(!screenshot(QStringLiteral("fault_server_gone_polling"), main).isEmpty());
        QVERIFY2(wait_until([&] { return shows_connected(*main); }, 15000),
                 app.report().constData());
        QVERIFY(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, 1000));
        QCOMPARE(stored_credential(), token);
        app.stop();
    }

    // Sync: the long-poll backs off while the server is away and is
    // answered again once it is back, the card following both.
    void gone_and_back_with_sync() {
        QVERIFY(start_server(server_, ACCOUNT, kept_state()));
        Varzano app;
        const std::optional<Window> main = start_signed_in(app, server_, ACCOUNT, true);
        QVERIFY(main);
        const qsizetype mark = app.output().size();
        gone_and_back([&] {
            return app.output().indexOf("[SyncService] sync failed; retrying in", mark) >= 0 &&
                   shows_disconnected(*main);
        });
        QVERIFY(!screenshot(QStringLiteral("fault_server_gone_sync"), main).isEmpty());
        QVERIFY2(server_.wait_for_output("[mock] GET sync 200", 20000), app.report().constData());
        QVERIFY2(wait_until([&] { return shows_connected(*main); }, 10000),
                 app.report().constData());
        QVERIFY(stored_credential().has_value());
        app.stop();
    }

    // A self-signed certificate with verification on: the server check
    // fails as a connection failure and offers the retry; nothing gets
    // past the handshake. The same server with verification off answers,
    // so it is the certificate that was refused.
    void self_signed_certificate_is_refused() {
        QVERIFY(clear_stored_credential());
        QVERIFY2(server_.start(ACCOUNT.args() + QStringList{QStringLiteral("--tls")}),
                 server_.output().constData());
        QVERIFY(server_.api_base().startsWith(QLatin1String("https://")));
        {
            Varzano app;
            QVERIFY(app.start(fault_environment(server_)));
            const std::optional<Window> splash =
                app.wait_for_window(SIGN_IN_TITLE, SPLASH_SIZE, WINDOW_TIMEOUT_MS);
            QVERIFY2(splash, app.report().constData());
            QVERIFY2(app.wait_for_output((CONNECTION_FAILED + NO_CONNECTION_TEXT).toUtf8(),
                                         WINDOW_TIMEOUT_MS),
                     app.report().constData());
            QVERIFY(!screenshot(QStringLiteral("fault_tls_refused"), splash).isEmpty());
            QVERIFY(!server_.output().contains("[mock] GET ping"));
            QVERIFY(app.wait_for_only_window(SIGN_IN_TITLE, SPLASH_SIZE, 1000));
            app.stop();
        }
        QProcessEnvironment env = fault_environment(server_);
        env.insert(QStringLiteral("KESTROVA_DISABLE_TLS_VERIFY"), QStringLiteral("1"));
        Varzano app;
        QVERIFY(app.start(env));
        const std::optional<Window> login =
            app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(login, app.report().constData());
        QVERIFY(server_.wait_for_output("[mock] GET ping 200", 5000));
        // Said at start, once, and under the sign-in button instead of the claim.
        const QByteArray warning = "[Config] TLS certificate verification is off "
                                   "(KESTROVA_DISABLE_TLS_VERIFY): server certificates are not "
                                   "checked.\n";
        QVERIFY2(app.output().count(warning) == 1, app.report().constData());
        QVERIFY(!screenshot(QStringLiteral("fault_tls_unverified_login"), login).isEmpty());
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FaultServerTest test;
    return run_tests(test, argc, argv);
}
#include "test_fault_server.moc"
