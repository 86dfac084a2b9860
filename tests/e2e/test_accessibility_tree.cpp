// The real program in demo mode as a screen reader sees it: its tree walked
// over AT-SPI on every page and in the sign-in window by
// accessibility_walk.py, which prints the figures of each page.

#include "e2e_support.h"

#include <QFileInfo>
#include <QTest>

using namespace e2e;

namespace {
constexpr int WINDOW_TIMEOUT_MS = 30000;
const QString BUS_LAUNCHER = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
const QString PYTHON = QStringLiteral("/usr/bin/python3");

QString walker() {
    return QStringLiteral(VARZANO_SOURCE_DIR "/tests/e2e/accessibility_walk.py");
}

bool bus_answers() {
    return run_tool(QStringLiteral("dbus-send"),
                    {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                     QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                     QStringLiteral("org.a11y.Bus.GetAddress")},
                    5000)
        .ok();
}
} // namespace

class AccessibilityTreeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void every_page_over_at_spi() {
        if (!QFileInfo::exists(BUS_LAUNCHER) ||
            !run_tool(PYTHON, {QStringLiteral("-c"),
                               QStringLiteral("import gi; gi.require_version('Atspi', '2.0')")})
                 .ok()) {
            QSKIP("needs at-spi2-core and python3-pyatspi (scripts/setup.sh test)");
        }
        // The session's accessibility bus, up before the client asks for it:
        // a bridge that has to wait for its activation stalls the client.
        ChildProgram bus;
        QVERIFY(bus.start(BUS_LAUNCHER, {QStringLiteral("--launch-immediately")},
                          QProcessEnvironment::systemEnvironment()));
        QVERIFY2(wait_until(bus_answers, 15000), bus.output().constData());

        QProcessEnvironment env = demo_environment();
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        Varzano app;
        QVERIFY(app.start(env));
        const std::optional<Window> main =
            app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(main, app.report().constData());
        // Focus events are told only in the active window; no window manager
        // here hands the activation over.
        QVERIFY(focus(*main));

        const ToolResult pages =
            run_tool(PYTHON,
                     {qEnvironmentVariableIsSet("WALK_DEBUG") ? qEnvironmentVariable("WALK_DEBUG")
                                                              : walker(),
                      QString::number(app.pid())},
                     240000);
        qInfo("%s", pages.out.constData());
        QVERIFY2(pages.ok(), (pages.out + pages.err + app.report()).constData());

        QVERIFY(choose_sign_out(app, *main));
        const std::optional<Window> sign_in =
            app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(sign_in, app.report().constData());
        // The walker types a password: the keys go to this window.
        QVERIFY(focus(*sign_in));
        const ToolResult login = run_tool(
            PYTHON, {walker(), QString::number(app.pid()), QStringLiteral("login")}, 60000);
        qInfo("%s", login.out.constData());
        QVERIFY2(login.ok(), (login.out + login.err).constData());

        app.stop();
        bus.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    AccessibilityTreeTest test;
    return run_tests(test, argc, argv);
}

#include "test_accessibility_tree.moc"
