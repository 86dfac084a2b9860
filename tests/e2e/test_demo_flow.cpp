// The real program in demo mode on its own X display, driven from outside:
// the windows it shows, sign-out and sign-in, and a second start.

#include "app/styles/palette.h"
#include "e2e_support.h"

#include <QTest>

using namespace e2e;

namespace {
constexpr int WINDOW_TIMEOUT_MS = 20000;

// The demo session answers every call and no server is asked, so the card
// stays green; the selected entry (conversations) has its light blue ground.
void verify_sidebar(const Window& main, const QString& shot) {
    const QImage image = grab(main);
    QVERIFY2(!image.isNull(), "the main window could not be captured");
    QCOMPARE(image.size(), MAIN_SIZE);
    const QRect sidebar = sidebar_area(image);
    QVERIFY2(count_colour(image, sidebar, QColor(QLatin1String(CONNECTED))) > 2000,
             qPrintable("no green connection card in the sidebar of " + shot));
    QVERIFY2(count_colour(image, sidebar.adjusted(0, 0, 0, -sidebar.height() / 2),
                          QColor(0xEA, 0xF1, 0xFF), 2) > 2000,
             qPrintable("no highlighted entry at the top of the sidebar of " + shot));
    // The page stack on the left is not the sidebar's white.
    const QRect pages(0, 0, image.width() - 240, image.height());
    QVERIFY(count_colour(image, pages, Qt::white, 0) < pages.width() * pages.height() * 9 / 10);
}

// The sample inbox has arrived (a moment after the window) and is at rest.
bool shows_the_inbox(const Window& main) {
    return wait_until([&] { return first_inbox_card(grab(main), 120).has_value(); },
                      WINDOW_TIMEOUT_MS) &&
           settled(main);
}
} // namespace

class DemoFlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void start_sign_out_sign_in_and_second_start() {
        // Demo mode neither reads nor clears the credential store: an entry
        // put there beforehand is still there after the sign-out.
        const QByteArray planted = QByteArrayLiteral("{\"token\":\"kept-by-demo\"}");
        const bool store_usable = store_credential(planted);
        if (!store_usable) {
            qInfo("No usable Secret Service here: the credential store is not checked.");
        }

        Varzano app;
        QVERIFY(app.start(demo_environment()));

        // Splash first: its check is scheduled after the first show and the
        // demo session is reported some 350 ms later.
        const std::optional<Window> splash =
            app.wait_for_window(SIGN_IN_TITLE, SPLASH_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(splash, app.report().constData());
        const QString splash_shot = screenshot(QStringLiteral("demo_1_splash"), splash);
        if (splash_shot.isEmpty()) {
            qInfo("The splash closed before it could be captured.");
        }

        // Demo mode restores a session at once: the main window, alone.
        const std::optional<Window> main =
            app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(main, app.report().constData());
        QVERIFY2(shows_the_inbox(*main), app.report().constData());
        QVERIFY(!screenshot(QStringLiteral("demo_2_main"), main).isEmpty());
        verify_sidebar(*main, QStringLiteral("the restored session"));

        // Sign-out from the account menu: straight to the login window, no message.
        QVERIFY(choose_sign_out(app, *main));
        const std::optional<Window> login =
            app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(login, app.report().constData());
        QVERIFY(!screenshot(QStringLiteral("demo_3_login"), login).isEmpty());
        QCOMPARE(message_box_pixels(*login), 0);
        if (store_usable) {
            QCOMPARE(stored_credential(), std::optional<QByteArray>(planted));
            QVERIFY(clear_stored_credential());
        }

        // Any address signs in; the password may stay empty in demo mode.
        QVERIFY(sign_in(*login, QStringLiteral("operator@example.test"), QString()));
        const std::optional<Window> again =
            app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(again, app.report().constData());
        QVERIFY(again->id != main->id);
        QVERIFY2(shows_the_inbox(*again), app.report().constData());
        QVERIFY(!screenshot(QStringLiteral("demo_4_main_after_sign_in"), again).isEmpty());
        verify_sidebar(*again, QStringLiteral("the new session"));

        // Another program covers the window and has the focus; a second
        // start brings the first one's window back to the front and ends.
        CoveringWindow cover;
        const std::optional<Window> cover_window = cover.start(QSize(1920, 1200));
        QVERIFY(cover_window);
        QCOMPARE(stacking_order().value(0), cover_window->id);

        Varzano second;
        QVERIFY(second.start(demo_environment()));
        QVERIFY(second.wait_for_exit(WINDOW_TIMEOUT_MS));
        QCOMPARE(second.exit_status(), QProcess::NormalExit);
        QCOMPARE(second.exit_code(), 0);

        QVERIFY2(app.wait_for_output("Another start asked to show this window.", 10000),
                 (app.report() + "\nThe second start printed:\n" + second.output()).constData());
        QVERIFY2(wait_until([&] { return stacking_order().value(0) == again->id; }, 10000),
                 "the first window was not raised");
        // The input focus is not checked: without a window manager the X server
        // refuses a focus change stamped before xlogo took the focus.
        qInfo("Focus after the second start: %s (the window is %s)", qPrintable(focused_window()),
              qPrintable(again->id));
        QVERIFY(!screenshot(QStringLiteral("demo_5_after_second_start")).isEmpty());
        QVERIFY(app.running());
        cover.stop();

        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    DemoFlowTest test;
    return run_tests(test, argc, argv);
}

#include "test_demo_flow.moc"
