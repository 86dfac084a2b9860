// The real program against the development server with a tray host: sign-in
// and a session resumed from the Secret Service, a visitor's message heard
// through sync, the tray's show entry, sign-out and tokens that expire on the
// server. Each scenario is a CTest entry of its own, with its own display,
// session, server and tray.

#include "app/secure_store/secure_token_store.h"
#include "app/styles/palette.h"
#include "e2e_support.h"

#include <QJsonArray>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>

using namespace e2e;

namespace {
constexpr int WINDOW_TIMEOUT_MS = 30000;
const QString EMAIL = QStringLiteral("e2e.operator@varzano.test");
const QString PASSWORD = QStringLiteral("e2e-Secret-42");

QStringList account_args() {
    return {QStringLiteral("--account"),
            EMAIL + QLatin1Char(':') + PASSWORD + QStringLiteral(":Operator E2E")};
}

// The top of the sidebar: brand and the conversations entry with its badge.
QImage badge_area(const Window& main) {
    const QImage image = grab(main);
    return image.isNull() ? image : image.copy(image.width() - 240, 50, 240, 100);
}

int danger_pixels(const QImage& area) {
    return count_colour(area, area.rect(), QColor(QLatin1String(DANGER_TEXT)), 10);
}

// Windows of the run besides the main window: menus, balloons.
QSet<QString> other_windows(const Varzano& app, const Window& main) {
    QSet<QString> ids;
    for (const Window& w : app.windows()) {
        if (w.id != main.id) {
            ids.insert(w.id);
        }
    }
    return ids;
}

void park_pointer(const Window& main) {
    // Away from the sidebar, so no hover look changes the pictures.
    run_tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                         main.id, QStringLiteral("700"), QStringLiteral("500")});
}

// Waits until the badge looks the same twice in a row and returns that look.
QImage settled_badge(const Window& main) {
    QImage settled;
    wait_until(
        [&] {
            const QImage a = badge_area(main);
            QTest::qWait(1500);
            settled = badge_area(main);
            return !a.isNull() && a == settled;
        },
        20000);
    return settled;
}
} // namespace

class LiveFlowTest : public QObject {
    Q_OBJECT

    MockService server_;
    TrayHost tray_;

    QProcessEnvironment client_env() const {
        QProcessEnvironment env = server_.client_environment();
        env.insert(QStringLiteral("KESTROVA_SYNC_ENABLED"), QStringLiteral("1"));
        return env;
    }

    // The development server with the e2e account, and the tray host.
    bool start_server(const QStringList& extra_args = {}) {
        if (!clear_stored_credential()) {
            qWarning("the Secret Service of this session is not usable");
            return false;
        }
        if (!server_.start(account_args() + extra_args)) {
            qWarning("%s", server_.output().constData());
            return false;
        }
        const QString why = tray_.start();
        if (!why.isEmpty()) {
            qWarning("%s", qPrintable(why));
            return false;
        }
        return true;
    }

    // A session as an earlier sign-in leaves it: the client's own token
    // record in the credential store.
    bool plant_session() {
        const QJsonObject login = server_.call(
            QStringLiteral("login"), {},
            {{QStringLiteral("email"), EMAIL}, {QStringLiteral("password"), PASSWORD}});
        const QString token = login.value(QStringLiteral("token")).toString();
        if (token.isEmpty()) {
            return false;
        }
        try {
            SecureTokenStore(AppConfig()).save(token, login.value(QStringLiteral("expires_in")));
        } catch (const SecureStoreError& e) {
            qWarning("%s", e.what());
            return false;
        }
        return true;
    }

    // Starts the client on the planted session and waits for its main window
    // and for sync to be ready.
    std::optional<Window> start_signed_in(Varzano& app) {
        if (!plant_session() || !app.start(client_env())) {
            return std::nullopt;
        }
        std::optional<Window> main =
            app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
        if (!main ||
            !app.wait_for_output("[SyncService] Initial cursor ready:", WINDOW_TIMEOUT_MS)) {
            qWarning("%s", app.report().constData());
            return std::nullopt;
        }
        return main;
    }

    // An open conversation of the workspace, asked with a token of its own.
    qint64 open_conversation_id() {
        const QJsonObject login = server_.call(
            QStringLiteral("login"), {},
            {{QStringLiteral("email"), EMAIL}, {QStringLiteral("password"), PASSWORD}});
        const QJsonArray list = server_
                                    .call(QStringLiteral("conversations"),
                                          login.value(QStringLiteral("token")).toString())
                                    .value(QStringLiteral("conversations"))
                                    .toArray();
        return list.isEmpty() ? 0 : list.first().toObject().value(QStringLiteral("id")).toInteger();
    }

private Q_SLOTS:
    // Nothing stored: splash, then sign-in; the token is kept through an exit
    // from the tray, and the next start resumes the session without a password.
    void sign_in_then_resume_the_session() {
        // A slow ping keeps the splash up long enough to be seen.
        QVERIFY(start_server({QStringLiteral("--latency"), QStringLiteral("ping=1500")}));
        {
            Varzano app;
            QVERIFY(app.start(client_env()));
            const std::optional<Window> splash =
                app.wait_for_window(SIGN_IN_TITLE, SPLASH_SIZE, WINDOW_TIMEOUT_MS);
            QVERIFY2(splash, app.report().constData());
            QVERIFY(!screenshot(QStringLiteral("live_1_splash"), splash).isEmpty());
            const std::optional<Window> login =
                app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
            QVERIFY2(login, app.report().constData());
            QVERIFY(!screenshot(QStringLiteral("live_2_login"), login).isEmpty());

            QVERIFY(sign_in(*login, EMAIL, PASSWORD));
            const std::optional<Window> main =
                app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
            QVERIFY2(main, app.report().constData());
            // The token is saved in the background.
            QVERIFY(wait_until([] { return stored_credential().has_value(); }, 10000));
            QVERIFY2(!stored_credential()->contains(PASSWORD.toUtf8()),
                     "the password went into the credential store");

            // Quit through the tray menu's exit entry.
            QVERIFY(choose_tray_exit(app));
            QVERIFY2(app.wait_for_exit(20000), app.report().constData());
            QCOMPARE(app.exit_status(), QProcess::NormalExit);
            QCOMPARE(app.exit_code(), 0);
            QVERIFY(stored_credential().has_value());
        }

        // No login window at any point and no password sent.
        const qsizetype second_run = server_.output().size();
        Varzano app;
        QVERIFY(app.start(client_env()));
        bool login_seen = false;
        std::optional<Window> main;
        QVERIFY2(wait_until(
                     [&] {
                         login_seen = login_seen || app.window(SIGN_IN_TITLE, LOGIN_SIZE);
                         main = app.window(MAIN_TITLE, MAIN_SIZE);
                         return main.has_value() || !app.running();
                     },
                     WINDOW_TIMEOUT_MS) &&
                     main,
                 app.report().constData());
        QVERIFY(!login_seen);
        QVERIFY(server_.wait_for_output_after(second_run, "[mock] GET me 200", 5000));
        QVERIFY(server_.output().indexOf("[mock] POST login", second_run) < 0);
        QVERIFY(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, 5000));
        QVERIFY2(app.wait_for_output("[SyncService] Initial cursor ready:", WINDOW_TIMEOUT_MS),
                 app.report().constData());
        park_pointer(*main);
        QVERIFY(!screenshot(QStringLiteral("live_3_main_restored"), main).isEmpty());
        app.stop();
    }

    // A visitor writes: sync hears it, the badge changes and one balloon
    // comes up beside the tray.
    void visitor_message_raises_the_badge_with_one_balloon() {
        QVERIFY(start_server());
        const qint64 conversation = open_conversation_id();
        QVERIFY(conversation > 0);
        Varzano app;
        const std::optional<Window> main = start_signed_in(app);
        QVERIFY(main);
        park_pointer(*main);
        const QImage before = settled_badge(*main);
        QVERIFY(!before.isNull());
        const QSet<QString> at_rest = other_windows(app, *main);

        QVERIFY(!server_
                     .control({{QStringLiteral("visitor_message"),
                                QJsonObject{
                                    {QStringLiteral("conversation_id"), conversation},
                                    {QStringLiteral("body"), QStringLiteral("سلام، کسی هست؟")}}}})
                     .isEmpty());
        QImage after;
        QSet<QString> balloons;
        QPoint balloon_place;
        const auto look = [&] {
            for (const Window& w : app.windows()) {
                if (w.id != main->id && !at_rest.contains(w.id)) {
                    balloons.insert(w.id);
                    balloon_place = w.geometry.center();
                }
            }
        };
        QVERIFY2(wait_until(
                     [&] {
                         look();
                         after = badge_area(*main);
                         return !after.isNull() && after != before;
                     },
                     30000),
                 "the visitor's message did not reach the sidebar badge");
        QVERIFY(danger_pixels(after) > 40);
        if (!balloons.isEmpty() || wait_until(
                                       [&] {
                                           look();
                                           return !balloons.isEmpty();
                                       },
                                       3000)) {
            QVERIFY(!screenshot(QStringLiteral("live_4_balloon")).isEmpty());
        }
        QVERIFY(!screenshot(QStringLiteral("live_4_main_badge"), main).isEmpty());
        // Watch until the balloon has gone again (it stays 5 s).
        QVERIFY(wait_until(
            [&] {
                look();
                return !balloons.isEmpty() && (other_windows(app, *main) - at_rest).isEmpty();
            },
            12000));
        QCOMPARE(balloons.size(), 1);
        // It stood by the tray icon, at the bottom right of the screen.
        QVERIFY2(
            balloon_place.x() > 1920 / 2 && balloon_place.y() > 1200 / 2,
            qPrintable(
                QStringLiteral("balloon at %1,%2").arg(balloon_place.x()).arg(balloon_place.y())));
        app.stop();
    }

    // Covered by another program, the window comes back to the front through
    // the tray menu's show entry, which also reconciles at once.
    void tray_show_raises_the_covered_window() {
        QVERIFY(start_server());
        Varzano app;
        const std::optional<Window> main = start_signed_in(app);
        QVERIFY(main);
        CoveringWindow cover;
        QVERIFY(cover.start(QSize(1920, 1150)));
        const qsizetype shown = server_.output().size();
        QVERIFY(choose_tray_show(app));
        QVERIFY2(wait_until([&] { return stacking_order().value(0) == main->id; }, 10000),
                 "the tray's show entry did not raise the main window");
        QVERIFY(server_.wait_for_output_after(shown, "[mock] GET badge 200", 10000));
        cover.stop();
        app.stop();
    }

    // Sign-out from the account menu: the server hears offline and logout, the
    // login window comes and no token is kept; signing in again stores one
    // and reports the operator online.
    void sign_out_then_sign_in_again() {
        QVERIFY(start_server());
        Varzano app;
        const std::optional<Window> main = start_signed_in(app);
        QVERIFY(main);

        const qsizetype sign_out = server_.output().size();
        QVERIFY(choose_sign_out(app, *main));
        const std::optional<Window> login =
            app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(login, app.report().constData());
        QVERIFY(wait_until([] { return !stored_credential().has_value(); }, 5000));
        QCOMPARE(message_box_pixels(*login), 0);
        QVERIFY(server_.wait_for_output_after(sign_out, "[mock] POST set_status 200", 5000));
        QVERIFY(server_.wait_for_output_after(sign_out, "[mock] POST logout 200", 5000));
        QVERIFY(!screenshot(QStringLiteral("live_5_signed_out"), login).isEmpty());

        const qsizetype second_sign_in = server_.output().size();
        QVERIFY(sign_in(*login, EMAIL, PASSWORD));
        QVERIFY2(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS),
                 app.report().constData());
        QVERIFY(wait_until([] { return stored_credential().has_value(); }, 10000));
        QVERIFY(server_.wait_for_output_after(second_sign_in, "[mock] POST set_status 200", 10000));
        app.stop();
    }

    // Every token expires on the server: the next request is refused, the
    // login window comes with the expiry message, the token is gone, and the
    // server is told nothing.
    void expired_tokens_end_in_the_login_window() {
        // Sync waits at most 5 s, so the expiry is heard soon.
        QVERIFY(start_server({QStringLiteral("--max-wait"), QStringLiteral("5")}));
        Varzano app;
        QVERIFY(start_signed_in(app));
        const qsizetype expiry = server_.output().size();
        QVERIFY(server_.control({{QStringLiteral("expire_tokens"), true}})
                    .value(QStringLiteral("ok"))
                    .toBool());

        const std::optional<Window> expired =
            app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, 60000);
        QVERIFY2(expired, app.report().constData());
        QVERIFY(wait_until([&] { return message_box_pixels(*expired) > 2000; }, 5000));
        QVERIFY(!stored_credential().has_value());
        QVERIFY(!screenshot(QStringLiteral("live_6_expired"), expired).isEmpty());
        // The server logs a request after its reply has gone out.
        QVERIFY(server_.wait_for_output_after(expiry, " 401\n", 5000));
        QVERIFY(server_.output().indexOf("[mock] POST logout", expiry) < 0);
        QVERIFY(server_.output().indexOf("[mock] POST set_status", expiry) < 0);
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
#ifndef MOCK_SERVICE_EXECUTABLE
    std::puts("SKIP: the development server is not part of this build");
    return 77;
#endif
    for (const char* tool : {"secret-tool", "trayer", "xlogo"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::printf("SKIP: %s is not installed (scripts/setup.sh test)\n", tool);
            return 77;
        }
    }
    LiveFlowTest test;
    return run_tests(test, argc, argv);
}

#include "test_live_flow.moc"
