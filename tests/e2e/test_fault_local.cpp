// Faults of the operator's own machine: the Secret Service gone in the
// middle of a session and at start, a settings file that cannot be
// written, and the application font missing. The client keeps running,
// says what it must, and keeps the operator's work going.

#include "fault_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {
constexpr int WINDOW_TIMEOUT_MS = 30000;
const Account ACCOUNT{QStringLiteral("faults.local@varzano.test"),
                      QStringLiteral("local-Secret-2")};
const QByteArray COULD_NOT_SAVE = "Could not save the authentication token: ";
const QByteArray STORE_UNAVAILABLE = "Secure credential storage is unavailable.";

// The folder that holds the executable and its run-time files.
QString runtime_root() {
    return QFileInfo(QStringLiteral(VARZANO_EXECUTABLE)).absolutePath();
}
} // namespace

class FaultLocalTest : public QObject {
    Q_OBJECT

    MockService server_;

    void signs_in_without_keeping_the_token(Varzano& app, const Window& login) {
        const qsizetype mark = app.output().size();
        QVERIFY(sign_in(login, ACCOUNT.email, ACCOUNT.password));
        QVERIFY2(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS),
                 app.report().constData());
        QVERIFY2(app.wait_for_output_after(mark, COULD_NOT_SAVE + STORE_UNAVAILABLE, 10000),
                 app.report().constData());
    }

private Q_SLOTS:
    // Signed in, the store goes away: nothing changes on screen and the
    // polls go on; signing out still reaches the login window (the token
    // stays behind in the store, which could not remove it), signing in
    // works and says the token could not be kept. With the store back, the
    // next sign-out removes the stale token and the next sign-in keeps its own.
    void secret_service_gone_mid_session() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        const std::optional<Window> main = start_signed_in(app, server_, ACCOUNT);
        QVERIFY(main);
        const std::optional<QByteArray> planted = stored_credential();
        QVERIFY(planted);

        current_session()->stop_keyring();
        QVERIFY(!stored_credential());
        const qsizetype mark = server_.output().size();
        QVERIFY(server_.wait_for_output_after(mark, "[mock] GET badge 200", 10000));
        QVERIFY(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, 1000));

        QVERIFY(choose_sign_out(app, *main));
        const std::optional<Window> login =
            app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(login, app.report().constData());
        QCOMPARE(message_box_pixels(*login), 0);
        QVERIFY(server_.wait_for_output_after(mark, "[mock] POST logout 200", 5000));
        signs_in_without_keeping_the_token(app, *login);
        QVERIFY(!screenshot(QStringLiteral("fault_store_gone_signed_in"),
                            app.window(MAIN_TITLE, MAIN_SIZE))
                     .isEmpty());

        QVERIFY(current_session()->start_keyring().isEmpty());
        QCOMPARE(stored_credential(), planted);
        const std::optional<Window> again = app.window(MAIN_TITLE, MAIN_SIZE);
        QVERIFY(again && choose_sign_out(app, *again));
        const std::optional<Window> login_again =
            app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY(login_again);
        QVERIFY(wait_until([] { return !stored_credential().has_value(); }, 5000));
        QVERIFY(sign_in(*login_again, ACCOUNT.email, ACCOUNT.password));
        QVERIFY(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS));
        QVERIFY(wait_until(
            [&] { return stored_credential().has_value() && stored_credential() != planted; },
            10000));
        app.stop();
    }

    // Started without a store: the login window says the store is
    // unavailable, and signing in works all the same.
    void secret_service_gone_at_start() {
        QVERIFY(start_server(server_, ACCOUNT));
        current_session()->stop_keyring();
        Varzano app;
        QVERIFY(app.start(fault_environment(server_)));
        const std::optional<Window> login =
            app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(login, app.report().constData());
        QVERIFY(wait_until([&] { return message_box_pixels(*login) > 2000; }, 5000));
        QVERIFY(!screenshot(QStringLiteral("fault_store_gone_at_start"), login).isEmpty());
        signs_in_without_keeping_the_token(app, *login);
        app.stop();
        QVERIFY(current_session()->start_keyring().isEmpty());
    }

    // The settings file cannot be written (its name is taken by a folder,
    // which stops even an administrator): sync says so once, still
    // bootstraps, hears a visitor's message and reconciles.
    void unwritable_settings_file() {
        QVERIFY(
            start_server(server_, ACCOUNT, {QStringLiteral("--max-wait"), QStringLiteral("1")}));
        const QString settings = QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
                                     .filePath(QStringLiteral("Varzano/Varzano.conf"));
        QVERIFY(QDir().mkpath(settings));
        Varzano app;
        const std::optional<Window> main = start_signed_in(app, server_, ACCOUNT, true);
        QVERIFY(main);
        const QJsonObject login = server_.call(QStringLiteral("login"), {},
                                               {{QStringLiteral("email"), ACCOUNT.email},
                                                {QStringLiteral("password"), ACCOUNT.password}});
        const QJsonArray list = server_
                                    .call(QStringLiteral("conversations"),
                                          login.value(QStringLiteral("token")).toString())
                                    .value(QStringLiteral("conversations"))
                                    .toArray();
        QVERIFY(!list.isEmpty());
        const qsizetype mark = server_.output().size();
        const qsizetype printed = app.output().size();
        QVERIFY(
            !server_
                 .control({{QStringLiteral("visitor_message"),
                            QJsonObject{{QStringLiteral("conversation_id"),
                                         list.first().toObject().value(QStringLiteral("id"))},
                                        {QStringLiteral("body"), QStringLiteral("هنوز هستید؟")}}}})
                 .isEmpty());
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] GET badge 200", 15000),
                 app.report().constData());
        QVERIFY(wait_until([&] { return shows_connected(*main); }, 5000));
        QCOMPARE(app.output().count("silent bootstrap completed"), 1);
        QCOMPARE(app.output().count("[SyncService] sync cursor not saved: cannot write " +
                                    settings.toUtf8() + "\n"),
                 1);
        QVERIFY(!app.output().mid(printed).contains("sync failed"));
        QVERIFY(QFileInfo(settings).isDir());
        app.stop();
    }

    // Without the application font the client says so, falls back and
    // shows its windows.
    void missing_application_font() {
        QTemporaryDir root;
        const QDir here(root.path());
        for (const char* folder : {"assets", "tools", "translations"}) {
            QVERIFY(QFile::link(QDir(runtime_root()).filePath(QString::fromLatin1(folder)),
                                here.filePath(QString::fromLatin1(folder))));
        }
        QVERIFY(here.mkpath(QStringLiteral("fonts")));
        // The icon font stays: this cell is the application font's.
        QVERIFY(QFile::copy(
            QDir(runtime_root()).filePath(QStringLiteral("fonts/MaterialIcons-Regular.ttf")),
            here.filePath(QStringLiteral("fonts/MaterialIcons-Regular.ttf"))));
        const QString program = here.filePath(QStringLiteral("varzano"));
        QVERIFY(QFile::copy(QStringLiteral(VARZANO_EXECUTABLE), program));
        Varzano app;
        QVERIFY(app.start(demo_environment(), program));
        const std::optional<Window> main =
            app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(main, app.report().constData());
        QVERIFY2(app.output().contains(
                     "Font file was not found: " +
                     here.filePath(QStringLiteral("fonts/Vazirmatn-Regular.ttf")).toUtf8()),
                 app.report().constData());
        QVERIFY(!screenshot(QStringLiteral("fault_missing_font"), main).isEmpty());
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FaultLocalTest test;
    // A stopped keyring must stay stopped, as on a machine without one.
    return run_tests(test, argc, argv, {.bus_activation = false});
}
#include "test_fault_local.moc"
