// The real program against the development server: the operator opens the
// dashboard, which shows the week's report, picks another period from its
// menu, and meets the end of the session on the next refresh.

#include "e2e_support.h"

#include <QTest>

using namespace e2e;

namespace {
constexpr int WINDOW_TIMEOUT_MS = 30000;
const QString EMAIL = QStringLiteral("reports.operator@varzano.test");
const QString PASSWORD = QStringLiteral("reports-Secret-4");

// The sidebar's dashboard entry and the page's period button, in
// main-window coordinates at the start size.
const QPoint DASHBOARD_ENTRY{MAIN_SIZE.width() - 120, 109 + 54};
constexpr QPoint PERIOD_BUTTON{99, 46};

// Opens the period menu and takes its entry `index` (0 is today).
bool choose_period(const Varzano& app, const Window& main, int index) {
    if (!click(main, PERIOD_BUTTON) ||
        !wait_until([&] { return app.windows().size() > 1; }, 10000)) {
        return false;
    }
    QStringList keys(index + 1, QStringLiteral("Down"));
    keys << QStringLiteral("Return");
    return press_keys(keys);
}
} // namespace

class DashboardFlowTest : public QObject {
    Q_OBJECT

    MockService server_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(clear_stored_credential(), "the Secret Service of this session is not usable");
        QVERIFY2(server_.start({QStringLiteral("--account"), EMAIL + QLatin1Char(':') + PASSWORD +
                                                                 QStringLiteral(":Reports E2E")}),
                 server_.output().constData());
    }

    void cleanupTestCase() { clear_stored_credential(); }

    void periods_and_the_end_of_the_session() {
        Varzano app;
        QVERIFY(app.start(server_.client_environment()));
        const std::optional<Window> login =
            app.wait_for_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(login, app.report().constData());
        QVERIFY(sign_in(*login, EMAIL, PASSWORD));
        const std::optional<Window> main =
            app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(main, app.report().constData());

        // The week comes as plain numbers.
        qsizetype mark = app.output().size();
        QVERIFY(click(*main, DASHBOARD_ENTRY));
        QVERIFY2(app.wait_for_output_after(mark,
                                           "[Dashboard] summary keys: avg_response_seconds "
                                           "inbound open outbound resolution_rate resolved total",
                                           15000),
                 app.report().constData());
        QVERIFY(app.wait_for_output_after(mark, "[Dashboard] request errors: []", 5000));
        QVERIFY(!screenshot(QStringLiteral("dashboard_week"), main).isEmpty());

        // Thirty days come as texts with separators and no rate.
        mark = app.output().size();
        QVERIFY2(choose_period(app, *main, 2), app.report().constData());
        QVERIFY2(app.wait_for_output_after(mark,
                                           "[Dashboard] summary keys: avg_response_hours "
                                           "closed_conversations open total_conversations",
                                           15000),
                 app.report().constData());
        QVERIFY(wait_until([&] { return app.windows().size() == 1; }, 5000));
        QVERIFY(!screenshot(QStringLiteral("dashboard_month"), main).isEmpty());

        // With the session gone on the server, the next period ends in the
        // login window.
        QVERIFY(!server_.control(QJsonObject{{"expire_tokens", true}}).isEmpty());
        QVERIFY2(choose_period(app, *main, 3), app.report().constData());
        const std::optional<Window> again =
            app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(again, app.report().constData());
        QVERIFY(!screenshot(QStringLiteral("dashboard_session_ended"), again).isEmpty());
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    DashboardFlowTest test;
    return run_tests(test, argc, argv);
}
#include "test_dashboard_flow.moc"
