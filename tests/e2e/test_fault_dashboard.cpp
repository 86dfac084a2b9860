// The dashboard under a failing report call: each kind of failure is named
// in the page's banner beside the figures that did arrive, the session goes
// on, and the next refresh after the fault ends clears the banner; a 401
// from the report ends the session.

#include "fault_support.h"

#include <QTest>

using namespace e2e;

namespace {
const Account ACCOUNT{QStringLiteral("faults.reports@varzano.test"),
                      QStringLiteral("reports-Secret-1")};
const QString REQUEST_ERRORS = QStringLiteral("[Dashboard] request errors: ");

QPoint nav_entry(int index) {
    return {MAIN_SIZE.width() - 120, 109 + 54 * index};
}

// Pixels of the banner's light red ground in the page column.
int banner_pixels(const Window& main) {
    const QImage image = grab(main);
    return image.isNull() ? 0
                          : count_colour(image, QRect(0, 0, image.width() - 240, image.height()),
                                         QColor(0xFF, 0xF5, 0xF5), 2);
}

// Shows the inbox, then the dashboard again, which refreshes it.
bool show_dashboard_again(const Window& main) {
    const QImage dashboard = grab(main);
    if (!click(main, nav_entry(0)) || !wait_until([&] { return grab(main) != dashboard; }, 10000)) {
        return false;
    }
    return click(main, nav_entry(1));
}
} // namespace

class FaultDashboardTest : public QObject {
    Q_OBJECT

    MockService server_;

private Q_SLOTS:
    // Each failing report: the failure printed and named in the banner, the
    // card still green; shown again after the fault, the page has no banner.
    // (The page's own timer refreshes every two minutes; showing it again
    // refreshes at once.)
    void report_faults() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        const std::optional<Window> main = start_signed_in(app, server_, ACCOUNT);
        QVERIFY(main);
        qsizetype mark = app.output().size();
        QVERIFY(click(*main, nav_entry(1)));
        QVERIFY2(printed_after(app, mark, REQUEST_ERRORS + QStringLiteral("[]")),
                 app.report().constData());
        const QByteArray token = *stored_credential();
        for (const ReplyFault& fault : reply_faults(QStringLiteral("reports"))) {
            QVERIFY(!server_.control(fault.control).isEmpty());
            mark = app.output().size();
            QVERIFY(show_dashboard_again(*main));
            QVERIFY2(
                printed_after(app, mark,
                              REQUEST_ERRORS + QStringLiteral("[\"reports: ") + fault.message +
                                  QStringLiteral("\"]")),
                qPrintable(fault.name + QStringLiteral(": ") + QString::fromUtf8(app.report())));
            QVERIFY2(wait_until([&] { return banner_pixels(*main) > 10000; }, 5000),
                     qPrintable(fault.name + QStringLiteral(": no banner")));
            QString shot = QStringLiteral("fault_dashboard_") + fault.name;
            QVERIFY(!screenshot(shot.replace(QLatin1Char(' '), QLatin1Char('_')), main).isEmpty());
            QVERIFY(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, 1000));
            QVERIFY(!server_.control(no_faults()).isEmpty());
            mark = app.output().size();
            QVERIFY(show_dashboard_again(*main));
            QVERIFY(printed_after(app, mark, REQUEST_ERRORS + QStringLiteral("[]")));
            QVERIFY2(wait_until([&] { return banner_pixels(*main) < 500; }, 5000),
                     qPrintable(fault.name + QStringLiteral(": the banner stayed")));
        }
        QCOMPARE(stored_credential(), token);
        app.stop();
    }

    // A 401 from the report call ends the session; nothing else is shown.
    void report_401_ends_the_session() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        const std::optional<Window> main = start_signed_in(app, server_, ACCOUNT);
        QVERIFY(main);
        const qsizetype mark = server_.output().size();
        QVERIFY(!server_.control(expired(QStringLiteral("reports"))).isEmpty());
        QVERIFY(click(*main, nav_entry(1)));
        QVERIFY(session_ended(app, server_, mark, QStringLiteral("reports")));
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FaultDashboardTest test;
    return run_tests(test, argc, argv);
}
#include "test_fault_dashboard.moc"
