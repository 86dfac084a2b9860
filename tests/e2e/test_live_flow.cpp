// The real program against the development server on its own X display with
// a tray host: sign-in, a session resumed from the Secret Service, a visitor's
// message heard through sync, sign-out and tokens that expire on the server.

#include "e2e_support.h"

#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>

using namespace e2e;

namespace {
constexpr int WINDOW_TIMEOUT_MS = 30000;
const QString EMAIL = QStringLiteral("e2e.operator@varzano.test");
const QString PASSWORD = QStringLiteral("e2e-Secret-42");

// The top of the sidebar: brand and the conversations entry with its badge.
QImage badge_area(const Window& main) {
    const QImage image = grab(main);
    return image.isNull() ? image : image.copy(image.width() - 240, 50, 240, 100);
}

int danger_pixels(const QImage& area) {
    return count_colour(area, area.rect(), QColor(0xEF, 0x44, 0x44), 10);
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
} // namespace

class LiveFlowTest : public QObject {
    Q_OBJECT

    MockService server_;
    TrayHost tray_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(clear_stored_credential(), "the Secret Service of this session is not usable");
        // A slow ping keeps the splash up long enough to be seen; visitors
        // write every 25 s; sync waits at most 5 s so expiry is heard soon.
        QVERIFY2(
            server_.start({QStringLiteral("--account"),
                           EMAIL + QLatin1Char(':') + PASSWORD + QStringLiteral(":Operator E2E"),
                           QStringLiteral("--latency"), QStringLiteral("ping=1500"),
                           QStringLiteral("--simulate-visitors"), QStringLiteral("25"),
                           QStringLiteral("--max-wait"), QStringLiteral("5")}),
            server_.output().constData());
        const QString why = tray_.start();
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    void cleanupTestCase() { clear_stored_credential(); }

    void full_session_against_the_server() {
        QProcessEnvironment env = server_.client_environment();
        env.insert(QStringLiteral("KESTROVA_SYNC_ENABLED"), QStringLiteral("1"));

        // First run: nothing stored, so the splash sends the operator to sign in.
        {
            Varzano app;
            QVERIFY(app.start(env));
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

        // Second run: the stored session is resumed; no login window at any
        // point and no password sent.
        const qsizetype second_run = server_.output().size();
        Varzano app;
        QVERIFY(app.start(env));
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
        xdotool_park_pointer(*main);
        QVERIFY(!screenshot(QStringLiteral("live_3_main_restored"), main).isEmpty());

        // Settled: the badge as the first reconciliations left it.
        QImage before;
        QVERIFY(wait_until(
            [&] {
                const QImage a = badge_area(*main);
                QTest::qWait(1500);
                const QImage b = badge_area(*main);
                before = b;
                return !a.isNull() && a == b;
            },
            20000));
        const QSet<QString> at_rest = other_windows(app, *main);

        // A visitor writes: the badge changes, and one balloon comes up.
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
                     90000),
                 "no visitor message reached the sidebar badge");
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
        // Watch until the balloon has gone again (it stays 5 s), well before
        // the simulator's next message.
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

        // Covered by another program, the window comes back to the front
        // through the tray menu's show entry, which also reconciles at once.
        {
            CoveringWindow cover;
            QVERIFY(cover.start(QSize(1920, 1150)));
            const qsizetype shown = server_.output().size();
            QVERIFY(choose_tray_show(app));
            QVERIFY2(wait_until([&] { return stacking_order().value(0) == main->id; }, 10000),
                     "the tray's show entry did not raise the main window");
            QVERIFY(server_.wait_for_output_after(shown, "[mock] GET badge 200", 10000));
            cover.stop();
        }

        // Sign-out from the account menu: the server hears offline and logout,
        // the login window comes, and no token is kept.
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

        // Sign in again (the client then reports the operator online); then
        // every token expires on the server.
        const qsizetype second_sign_in = server_.output().size();
        QVERIFY(sign_in(*login, EMAIL, PASSWORD));
        const std::optional<Window> again =
            app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(again, app.report().constData());
        QVERIFY(wait_until([] { return stored_credential().has_value(); }, 10000));
        QVERIFY(server_.wait_for_output_after(second_sign_in, "[mock] POST set_status 200", 10000));
        const qsizetype expiry = server_.output().size();
        QVERIFY(server_.control({{QStringLiteral("expire_tokens"), true}})
                    .value(QStringLiteral("ok"))
                    .toBool());

        // The next request is refused: back to the login window with the
        // expiry message, and the token is gone.
        const std::optional<Window> expired =
            app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, 60000);
        QVERIFY2(expired, app.report().constData());
        QVERIFY(wait_until([&] { return message_box_pixels(*expired) > 2000; }, 5000));
        QVERIFY(!stored_credential().has_value());
        QVERIFY(!screenshot(QStringLiteral("live_6_expired"), expired).isEmpty());
        // An expiry tells the server nothing.
        // The server logs a request after its reply has gone out.
        QVERIFY(server_.wait_for_output_after(expiry, " 401\n", 5000));
        QVERIFY(server_.output().indexOf("[mock] POST logout", expiry) < 0);
        QVERIFY(server_.output().indexOf("[mock] POST set_status", expiry) < 0);
        app.stop();
    }

private:
    static void xdotool_park_pointer(const Window& main) {
        // Away from the sidebar, so no hover look changes the pictures.
        run_tool(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QStringLiteral("--window"), main.id,
                  QStringLiteral("700"), QStringLiteral("500")});
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
#ifndef MOCK_SERVICE_EXECUTABLE
    std::puts("SKIP: the development server is not part of this build");
    return 77;
#endif
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        std::puts("SKIP: no D-Bus session for the Secret Service (run it through scripts/test.sh)");
        return 77;
    }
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
