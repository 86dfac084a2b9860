// The signed-in window under a failing server: the unread reconciliation
// and the settings page's status change meet each kind of failing reply,
// keep running, show what the failure is, end the session only on a 401
// and recover by themselves once the server answers again.

#include "fault_support.h"

#include <QTest>

using namespace e2e;

namespace {
constexpr int WINDOW_TIMEOUT_MS = 30000;
const Account ACCOUNT{QStringLiteral("faults.window@varzano.test"),
                      QStringLiteral("window-Secret-9")};
const QString RECONCILIATION_FAILED =
    QStringLiteral("[MainWindow] API reconciliation failed: ApiError ");
const QString STATUS_TITLE = QStringLiteral("وضعیت");

QPoint nav_entry(int index) {
    return {MAIN_SIZE.width() - 120, 109 + 54 * index};
}
constexpr QPoint STATUS_BUTTON{103, 240};

// Opens the settings page's status menu and picks online (entry 1) or
// offline (entry 2). A planted session starts offline.
bool choose_status(const Varzano& app, const Window& main, int entry) {
    const qsizetype before = app.windows().size();
    QStringList keys(entry, QStringLiteral("Down"));
    keys << QStringLiteral("Return");
    return click(main, STATUS_BUTTON) &&
           wait_until([&] { return app.windows().size() > before; }, 10000) && press_keys(keys);
}

QString shot_name(const QString& cell) {
    QString name = cell.toLower();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("fault_") + name;
}
} // namespace

class FaultMainWindowTest : public QObject {
    Q_OBJECT

    MockService server_;

private Q_SLOTS:
    // Each failing badge reply turns the connection card red and prints the
    // failure; the session goes on, and the next tick after the fault ends
    // turns the card green again.
    void reconciliation_faults() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        const std::optional<Window> main = start_signed_in(app, server_, ACCOUNT);
        QVERIFY(main);
        QVERIFY2(wait_until([&] { return shows_connected(*main); }, 10000),
                 "the card is not green at the start");
        const QByteArray token = *stored_credential();
        for (const ReplyFault& fault : reply_faults(QStringLiteral("badge"))) {
            const qsizetype mark = app.output().size();
            QVERIFY(!server_.control(fault.control).isEmpty());
            QVERIFY2(
                printed_after(app, mark, RECONCILIATION_FAILED + fault.message),
                qPrintable(fault.name + QStringLiteral(": ") + QString::fromUtf8(app.report())));
            QVERIFY2(wait_until([&] { return shows_disconnected(*main); }, 5000),
                     qPrintable(fault.name));
            QVERIFY(!screenshot(shot_name(QStringLiteral("badge ") + fault.name), main).isEmpty());
            QVERIFY(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, 1000));
            QVERIFY(!server_.control(no_faults()).isEmpty());
            QVERIFY2(wait_until([&] { return shows_connected(*main); }, 15000),
                     qPrintable(fault.name + QStringLiteral(": the card stayed red")));
        }
        QCOMPARE(stored_credential(), token);
        app.stop();
    }

    // A 401 from the reconciliation ends the session with the server's text.
    void reconciliation_401_ends_the_session() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        QVERIFY(start_signed_in(app, server_, ACCOUNT));
        const qsizetype mark = server_.output().size();
        const qsizetype printed = app.output().size();
        QVERIFY(!server_.control(expired(QStringLiteral("badge"))).isEmpty());
        QVERIFY(session_ended(app, server_, mark, QStringLiteral("badge")));
        QVERIFY(printed_after(app, printed, RECONCILIATION_FAILED + injected_text(401)));
        QVERIFY(
            !screenshot(QStringLiteral("fault_badge_401"), app.window(SIGN_IN_TITLE, LOGIN_SIZE))
                 .isEmpty());
        app.stop();
    }

    // A status change that fails shows the status box with the failure and
    // keeps the status as it was; once the server answers, the same choice
    // goes through. A 401 ends the session instead of showing a box.
    void status_change_faults() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        const std::optional<Window> main = start_signed_in(app, server_, ACCOUNT);
        QVERIFY(main);
        const QImage inbox = grab(*main);
        QVERIFY(click(*main, nav_entry(3)));
        QVERIFY(wait_until([&] { return grab(*main) != inbox; }, 10000));
        const qsizetype cells = server_.output().size();
        const QList<ReplyFault> faults = reply_faults(QStringLiteral("set_status"));
        for (const ReplyFault& fault : faults) {
            const qsizetype mark = app.output().size();
            QVERIFY(!server_.control(fault.control).isEmpty());
            QVERIFY2(choose_status(app, *main, 1), app.report().constData());
            QVERIFY2(
                printed_after(app, mark,
                              QStringLiteral("[Status] request failed: ApiError ") + fault.message),
                qPrintable(fault.name + QStringLiteral(": ") + QString::fromUtf8(app.report())));
            const std::optional<Window> box =
                app.wait_for_window(STATUS_TITLE, QSize(), WINDOW_TIMEOUT_MS);
            QVERIFY2(box, qPrintable(fault.name + QStringLiteral(": no status box")));
            QVERIFY(!screenshot(shot_name(QStringLiteral("status ") + fault.name)).isEmpty());
            QVERIFY(focus(*box) && press_keys({QStringLiteral("Return")}));
            QVERIFY(wait_until([&] { return !app.window(STATUS_TITLE); }, 5000));
            QVERIFY(!server_.control(no_faults()).isEmpty());
        }
        // The stalled request is answered late, after the client has given up.
        QVERIFY(wait_until(
            [&] {
                return requests_after(server_, cells, QStringLiteral("set_status")) ==
                       faults.size();
            },
            10000));
        const qsizetype mark = server_.output().size();
        QVERIFY(choose_status(app, *main, 1));
        QVERIFY(server_.wait_for_output_after(mark, "[mock] POST set_status 200", 10000));
        QVERIFY(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, 1000));

        const qsizetype expiry = server_.output().size();
        QVERIFY(!server_.control(expired(QStringLiteral("set_status"))).isEmpty());
        QVERIFY(choose_status(app, *main, 2));
        QVERIFY(session_ended(app, server_, expiry, QStringLiteral("set_status")));
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FaultMainWindowTest test;
    return run_tests(test, argc, argv);
}
#include "test_fault_main_window.moc"
