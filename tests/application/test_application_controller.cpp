#include "app/api/mobile_api_client.h"
#include "app/application/application_controller.h"
#include "app/background_task.h"
#include "app/main_window/main_window.h"
#include "app/pages/login/field_frame.h"
#include "app/pages/login/login_window.h"
#include "app/secure_store/secure_token_store.h"
#include "app/state/app_state.h"
#include "app/state/operator_status.h"
#include "app/sync_service/sync_service.h"
#include "support/credential_service.h"
#include "support/isolation.h"
#include "support/scripted_server.h"
#include "support/shown_text.h"
#include "support/stdout_capture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <QUuid>
#include <memory>

namespace {

// The parameters come workspace first, but %1 stands in the user object and %2 in the workspace,
// so arg() gets them the other way round: login_reply(3, 17) gives user id 17 and workspace id 3.
QByteArray login_reply(int workspace_id, int user_id) {
    return QStringLiteral("{\"ok\":true,\"token\":\"tok-1\",\"expires_in\":3600,"
                          "\"user\":{\"id\":%1,\"name\":\"Sara\",\"status\":\"online\"},"
                          "\"workspace\":{\"id\":%2,\"name\":\"Team\"},\"total_unread\":2}")
        .arg(user_id)
        .arg(workspace_id)
        .toUtf8();
}

// A controller against the scripted server with its own credential entry.
struct Fixture {
    IsolatedEnvironment env;
    ScriptedServer server;
    AppConfig config;
    // Declared last and so destroyed first, while the server and the isolated environment still
    // exist.
    std::unique_ptr<ApplicationController> controller;

    explicit Fixture(bool demo = false, bool sync = false) {
        config.api_base_url = server.api_url();
        config.site_base_url = server.origin() + "/";
        config.request_timeout_seconds = 5;
        config.demo_mode = demo;
        // A random id per fixture keeps a token saved by another test or a parallel run from
        // turning up here.
        config.credential_service = "Varzano.Test." + QUuid::createUuid().toString(QUuid::Id128);
        // The sync switch is a process-wide variable, so it is set or removed explicitly each time
        // and never inherited from the shell.
        if (sync) {
            qputenv("KESTROVA_SYNC_ENABLED", "1");
        } else {
            qunsetenv("KESTROVA_SYNC_ENABLED");
        }
        server.script("badge", ScriptedReply::json("{\"ok\":true,\"unread\":2,\"open\":1}"));
        server.script("set_status", ScriptedReply::json("{\"ok\":true,\"status\":\"offline\"}"));
        server.script("logout", ScriptedReply::json("{\"ok\":true}"));
        // The cast is null without a QApplication and its result is dereferenced, so a fixture can
        // only be built after main() has created one.
        controller = std::make_unique<ApplicationController>(
            *qobject_cast<QApplication*>(QCoreApplication::instance()), config);
    }
    ~Fixture() {
        // An exception that leaves a destructor ends the whole process, so a failing clear is
        // swallowed and the remaining tests still run.
        try {
            controller->token_store().clear();
        } catch (...) {
        }
        qunsetenv("KESTROVA_SYNC_ENABLED");
    }

    // Signs in as if the login window had reported success.
    void sign_in(int workspace_id = 3, int user_id = 17) {
        // No login request is sent. The state and the client's token are filled before
        // show_main(), so whatever it starts finds the ids and the token in place. The credential
        // store is not written here; tests that check it save a token themselves.
        const QJsonObject reply =
            QJsonDocument::fromJson(login_reply(workspace_id, user_id)).object();
        controller->state().apply_login(reply);
        controller->api().set_token(QStringLiteral("tok-1"));
        controller->show_main();
    }

    // Only the two window classes count, so other top-level widgets such as menus do not disturb
    // the number.
    int visible_windows() const {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && (qobject_cast<MainWindow*>(w) || qobject_cast<LoginWindow*>(w))) {
                ++n;
            }
        }
        return n;
    }
};

} // namespace

class ApplicationControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sign_out_pressed_twice_sends_one_of_each() {
        Fixture f;
        f.controller->token_store().save("tok-1");
        f.sign_in();
        QVERIFY(f.controller->main_window());
        f.controller->logout();
        f.controller->logout();
        QVERIFY(!f.controller->main_window()->isEnabled());
        QTRY_VERIFY(f.controller->login() != nullptr);
        QCOMPARE(f.server.requests_for("set_status").size(), size_t(1));
        QCOMPARE(f.server.requests_for("set_status")[0].form_value("status"), QString("offline"));
        QCOMPARE(f.server.requests_for("logout").size(), size_t(1));
        QVERIFY(sign_in_error(*f.controller->login())->isHidden());
        QVERIFY(!f.controller->token_store().load());
        QVERIFY(!f.controller->api().token());
        QCOMPARE(f.controller->state().token(), QString());
        QTRY_COMPARE(f.visible_windows(), 1);
    }

    void failed_remote_sign_out_still_reaches_the_login_window() {
        Fixture f;
        // A failed status update must not stop the logout request from being sent, and a refused
        // logout must not hold the user in the main window.
        f.server.script("set_status", ScriptedReply::json("{\"ok\":false,\"error\":\"x\"}", 500));
        f.server.script("logout", ScriptedReply::json("{\"ok\":false}", 401));
        f.sign_in();
        f.controller->logout();
        QTRY_VERIFY(f.controller->login() != nullptr);
        QCOMPARE(f.server.requests_for("logout").size(), size_t(1));
    }

    // The login window after a sign-out knows who signed out: their address
    // is filled in, the password is not, and the cursor waits for it.
    void sign_out_offers_the_last_address() {
        Fixture f;
        f.server.script("login", ScriptedReply::json(login_reply(3, 17)));
        f.controller->show_login();
        LoginWindow* first = f.controller->login();
        QVERIFY(first);
        email_field(*first)->edit()->setText(QStringLiteral("sara@varzano.example"));
        password_field(*first)->edit()->setText(QStringLiteral("pw"));
        first->submit();
        QTRY_VERIFY(f.controller->main_window() != nullptr);
        f.controller->logout();
        QTRY_VERIFY(f.controller->login() != nullptr);
        LoginWindow& again = *f.controller->login();
        QCOMPARE(email_field(again)->edit()->text(), QStringLiteral("sara@varzano.example"));
        QCOMPARE(password_field(again)->edit()->text(), QString());
        QVERIFY(QTest::qWaitForWindowActive(&again));
        QTRY_VERIFY(password_field(again)->edit()->hasFocus());
        QTRY_COMPARE(active_task_count(), 0);
    }

    // A session the client cannot read is refused where it arrives, with a
    // text, and leaves nothing behind; a count it cannot read is no reason.
    void unreadable_sessions_are_refused_loudly() {
        Fixture f;
        f.server.script("ping", ScriptedReply::json("{\"ok\":true}"));
        f.server.script(
            "me", ScriptedReply::json(R"({"ok":true,"user":{"id":"2abc"},"workspace":{"id":1}})"));
        f.controller->token_store().save("tok-saved");
        f.controller->start();
        QTRY_VERIFY(f.controller->login() != nullptr);
        LoginWindow* login = f.controller->login();
        QCOMPARE(sign_in_error(*login)->text(), shown(QString::fromUtf8(INVALID_RESTORE_TEXT)));
        QVERIFY(!f.controller->api().token());
        QVERIFY(f.controller->main_window() == nullptr);

        f.server.script("login", ScriptedReply::json(R"({"ok":true,"token":"tok-new",
            "user":{"id":"2abc"},"workspace":{"id":1}})"));
        password_field(*login)->edit()->setText(QStringLiteral("pw"));
        login->submit();
        QTRY_COMPARE(sign_in_error(*login)->text(),
                     shown(QString::fromUtf8(INVALID_SIGN_IN_REPLY_TEXT)));
        spin_event_loop(200);
        QVERIFY(f.server.requests_for("set_status").empty());
        QCOMPARE(f.controller->token_store().load(), std::optional<QString>("tok-saved"));
        QVERIFY(f.controller->api().token().value_or(QString()).isEmpty());
        QCOMPARE(f.controller->login(), login);

        f.server.script("login", ScriptedReply::json(R"({"ok":true,"token":"tok-new",
            "user":{"id":"2"},"workspace":{"id":1},"total_unread":"۷"})"));
        login->submit();
        QTRY_VERIFY(f.controller->main_window() != nullptr);
        QCOMPARE(f.controller->state().total_unread(), 7);
        QTRY_COMPARE(f.server.requests_for("set_status").size(), size_t(1));
        QTRY_COMPARE(f.controller->token_store().load(), std::optional<QString>("tok-new"));
    }

    void expiry_during_a_sign_out_is_ignored() {
        Fixture f;
        ScriptedReply slow = ScriptedReply::json("{\"ok\":true}");
        slow.delay_ms = 400;
        f.server.script("set_status", slow);
        f.sign_in();
        QPointer<MainWindow> main = f.controller->main_window();
        f.controller->logout();
        Q_EMIT main->session_expired("expired meanwhile");
        QVERIFY(f.controller->login() == nullptr); // still signing out
        QTRY_VERIFY(f.controller->login() != nullptr);
        QVERIFY(sign_in_error(*f.controller->login())->isHidden());
    }

    void expiry_sends_nothing_and_shows_its_text() {
        Fixture f;
        f.controller->token_store().save("tok-1");
        f.sign_in();
        f.server.clear_records();
        Q_EMIT f.controller->main_window()->session_expired(QString());
        QVERIFY(f.controller->login() != nullptr);
        QCOMPARE(sign_in_error(*f.controller->login())->text(),
                 shown(QString::fromUtf8(SESSION_EXPIRED_TEXT)));
        QVERIFY(!f.controller->token_store().load());
        QVERIFY(f.server.requests_for("set_status").empty());
        QVERIFY(f.server.requests_for("logout").empty());
    }

    void sync_starts_with_the_scope_key() {
        Fixture f(false, true);
        ScriptedReply held =
            ScriptedReply::json("{\"ok\":true,\"messages\":[],\"last_message_id\":5}");
        held.delay_ms = 200;
        f.server.script("sync", held);
        f.sign_in(3, 17);
        QVERIFY(f.controller->sync_service().is_running());
        QTRY_VERIFY(!f.server.requests_for("sync").empty());
        QSettings settings;
        // The key holds the workspace first and then the user, so sign_in(3, 17) leads to
        // sync/cursor/3/17 and two accounts never share a position.
        QTRY_VERIFY(settings.contains("sync/cursor/3/17"));
    }

    void sync_without_a_workspace_keeps_polling() {
        Fixture f(false, true);
        StdoutCapture out;
        // Workspace 0 counts as unavailable. The capture is already running because the line is
        // printed during sign-in.
        f.sign_in(0, 17);
        QVERIFY(out.text().contains("[SyncService] User or workspace ID is unavailable. Existing "
                                    "fallback polling will remain active."));
        QVERIFY(!f.controller->sync_service().is_running());
    }

    void sync_is_never_started_when_not_configured_data() {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("sync");
        QTest::newRow("not configured") << false << false;
        // A demo run has no server to keep in sync with.
        QTest::newRow("demo mode") << true << true;
    }
    void sync_is_never_started_when_not_configured() {
        QFETCH(bool, demo);
        QFETCH(bool, sync);
        Fixture f(demo, sync);
        f.sign_in();
        QVERIFY(!f.controller->sync_enabled());
        QVERIFY(!f.controller->sync_service().is_running());
        spin_event_loop(100);
        QVERIFY(f.server.requests_for("sync").empty());
    }

    void unsupported_sync_stays_off_for_the_run() {
        Fixture f(false, true);
        // A 404 with the code unknown_action tells the controller that the server has no sync,
        // which switches it off for later sign-ins too.
        f.server.script("sync",
                        ScriptedReply::json(
                            "{\"ok\":false,\"error\":\"no\",\"code\":\"unknown_action\"}", 404));
        StdoutCapture out;
        f.sign_in();
        QTRY_VERIFY(!f.controller->sync_enabled());
        QVERIFY(out.text().contains(
            "[SyncService] Endpoint unavailable; restoring original polling intervals:"));
        // The count before the second sign-in is the reference; it must not have grown after the
        // wait.
        const size_t sync_requests = f.server.requests_for("sync").size();
        f.controller->logout();
        QTRY_VERIFY(f.controller->login() != nullptr);
        f.sign_in();
        QVERIFY(!f.controller->sync_service().is_running());
        spin_event_loop(200);
        QCOMPARE(f.server.requests_for("sync").size(), sync_requests);
    }

    // The status the operator left in comes back with a restart: when the
    // restored session says otherwise, the client asks for it again. A
    // sign-in goes online, and that is what the next restart resumes.
    void status_survives_a_restart_data() {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("restored"); // the status the next start's session has
        QTest::addColumn<bool>("sign_in_between");
        QTest::addColumn<QStringList>("sent_after_restart");
        QTest::addColumn<QString>("shown_after_restart");
        QTest::newRow("a server that forgot it")
            << false << "online" << false << QStringList{"offline"} << "offline";
        QTest::newRow("a server that kept it")
            << false << "offline" << false << QStringList{} << "offline";
        QTest::newRow("signed in again since")
            << false << "online" << true << QStringList{} << "online";
        QTest::newRow("demo mode") << true << "online" << false << QStringList{} << "offline";
    }

    void status_survives_a_restart() {
        QFETCH(bool, demo);
        QFETCH(QString, restored);
        QFETCH(bool, sign_in_between);
        QFETCH(QStringList, sent_after_restart);
        QFETCH(QString, shown_after_restart);
        Fixture f(demo);
        const auto me = [&f](const QString& status) {
            f.server.script(
                "me", ScriptedReply::json(login_reply(3, 17).replace(
                          "\"status\":\"online\"", "\"status\":\"" + status.toUtf8() + "\"")));
        };
        f.server.script("ping", ScriptedReply::json("{\"ok\":true}"));
        me(QStringLiteral("online"));
        f.controller->token_store().save("tok-1");
        f.controller->start();
        QTRY_VERIFY(f.controller->main_window() != nullptr);
        QCOMPARE(f.controller->state().user().status, QStringLiteral("online"));
        QVERIFY(f.server.requests_for("set_status").empty());

        f.controller->main_window()->operator_status().set_status(QStringLiteral("offline"));
        QTRY_COMPARE(f.controller->state().user().status, QStringLiteral("offline"));
        if (sign_in_between) {
            f.server.script("set_status",
                            ScriptedReply::json("{\"ok\":true,\"status\":\"offline\"}"));
            f.controller->logout();
            QTRY_VERIFY(f.controller->login() != nullptr);
            f.server.script("login", ScriptedReply::json(login_reply(3, 17)));
            f.server.script("set_status",
                            ScriptedReply::json("{\"ok\":true,\"status\":\"online\"}"));
            password_field(*f.controller->login())->edit()->setText(QStringLiteral("pw"));
            f.controller->login()->submit();
            QTRY_VERIFY(f.controller->main_window() != nullptr);
            QCOMPARE(f.controller->state().user().status, QStringLiteral("online"));
            QTRY_VERIFY(f.controller->token_store().load().has_value());
        }
        QTRY_COMPARE(active_task_count(), 0);

        // The restart: a new controller over the same settings and store.
        f.controller.reset();
        f.server.clear_records();
        me(restored);
        f.controller = std::make_unique<ApplicationController>(
            *qobject_cast<QApplication*>(QCoreApplication::instance()), f.config);
        f.controller->start();
        QTRY_VERIFY(f.controller->main_window() != nullptr);
        QTRY_COMPARE(f.controller->state().user().status, shown_after_restart);
        QTRY_COMPARE(active_task_count(), 0);
        QStringList sent;
        for (const RecordedRequest& request : f.server.requests_for("set_status")) {
            sent << request.form_value("status");
        }
        QCOMPARE(sent, sent_after_restart);
    }

    void demo_sign_out_keeps_the_operators_store() {
        Fixture f(true);
        const SecureTokenStore operators_store(f.config, make_default_credential_backend());
        operators_store.save("kept-token");
        f.sign_in();
        f.controller->logout();
        QTRY_VERIFY(f.controller->login() != nullptr);
        QVERIFY(sign_in_error(*f.controller->login())->isHidden());
        QCOMPARE(operators_store.load().value_or(QString()), QString("kept-token"));
        QVERIFY(f.server.requests().empty());
        operators_store.clear();
    }

    void a_replaced_window_no_longer_ends_the_session() {
        Fixture f;
        f.sign_in();
        QPointer<MainWindow> replaced = f.controller->main_window();
        f.controller->show_login();
        LoginWindow* login = f.controller->login();
        // A call of the old window fails late, before the window has gone.
        QVERIFY(replaced);
        Q_EMIT replaced->session_expired(QStringLiteral("late"));
        Q_EMIT replaced->logout_requested();
        QCOMPARE(f.controller->login(), login);
        QVERIFY(sign_in_error(*login)->isHidden());
        spin_event_loop(100);
        QVERIFY(f.server.requests_for("logout").empty());
    }

    void tray_show_restores_a_minimised_window() {
        Fixture f;
        f.controller->show_login();
        LoginWindow* login = f.controller->login();
        // Qt still calls a minimised window visible, so isVisible() alone would not show that it
        // was restored.
        login->showMinimized();
        QTRY_VERIFY(login->isMinimized());
        f.controller->show_full_application();
        QTRY_VERIFY(!login->isMinimized());
        QVERIFY(login->isVisible());
    }

    void one_visible_window_after_each_switch() {
        Fixture f(true);
        f.controller->show_login("first");
        QTRY_COMPARE(f.visible_windows(), 1);
        f.sign_in();
        QTRY_COMPARE(f.visible_windows(), 1);
        f.controller->show_login();
        QTRY_COMPARE(f.visible_windows(), 1);
        // By default Qt quits when its last visible window closes, so a switch between windows
        // must not look like the end of the application.
        QVERIFY(!QApplication::closingDown());
    }
};

// The controller keeps the token in the real credential store.
int main(int argc, char** argv) {
    // The application object has to exist before the first fixture and outlive the tests.
    QApplication app(argc, argv);
    ApplicationControllerTest test;
    return run_with_credential_store(test, argc, argv);
}
#include "test_application_controller.moc"
