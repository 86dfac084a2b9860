// The dashboard with the application's look, in demo mode and against the
// development server for every period: the charts drawn at the points
// their figures give, titles at the right edge, nothing cut. Renders go to
// build/screenshots/dashboard/.

#include "app/api/mobile_api_client.h"
#include "app/background_task.h"
#include "app/pages/dashboard/dashboard_page.h"
#include "app/pages/dashboard/kpi_card.h"
#include "app/state/app_state.h"
#include "app/styles/palette.h"
#include "app/utils/label_calendar.h"
#include "app/utils/text_direction.h"
#include "app/widgets/charts/donut_chart.h"
#include "app/widgets/charts/grouped_bar_chart.h"
#include "app/widgets/charts/line_chart.h"
#include "app/widgets/common/plain_text_label.h"
#include "support/application_look.h"
#include "support/dev_server.h"
#include "support/ink.h"
#include "support/isolation.h"
#include "support/menu_button_look.h"
#include "support/page_look.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <memory>

namespace {

// Compares pixels of the rendered dashboard with positions worked out from the figures its charts
// report. A Fixture builds the client and page, switches the period through the real menu, and
// offers the checks; a Render freezes the page as one image. The checks read widget geometry live
// but colours from that image, so a Render has to be taken once the page has settled and used
// before it changes again. Sample data and a running development server go through the same
// checks, and the server tests are skipped when it cannot start.
bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The page as one image, and where its widgets are in it.
struct Render {
    QWidget* page;
    QImage image;

    // The page is grabbed once, here, so later changes to the page do not reach the image. Mapped
    // widget positions are used directly as pixel indexes, which holds at a device pixel ratio of
    // 1.
    explicit Render(QWidget* p)
        : page(p)
        , image(p->grab().toImage()) {}

    QColor at(const QWidget* w, QPointF point) const {
        return image.pixelColor(w->mapTo(page, point.toPoint()));
    }
    // Any pixel within one of `point` close to `colour`.
    bool around(const QWidget* w, QPointF point, QColor colour, int tolerance = 40) const {
        // Rounding to whole pixels and antialiased edges can move a drawn colour by one pixel, so
        // the 3 by 3 block around the point is searched.
        const QPoint p = w->mapTo(page, point.toPoint());
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (near(image.pixelColor(p + QPoint(dx, dy)), colour, tolerance)) {
                    return true;
                }
            }
        }
        return false;
    }
};

struct Fixture {
    // Declared first so the isolation is in place before the client and the page are built. The
    // page comes last because it is built on references to the client and the state, and members
    // are destroyed in reverse order.
    IsolatedEnvironment env;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    AppState state;
    std::unique_ptr<DashboardPage> page;

    Fixture(bool demo_mode, const QString& api_url = QString(), const QString& site = QString()) {
        config.demo_mode = demo_mode;
        if (!api_url.isEmpty()) {
            config.api_base_url = api_url;
            config.site_base_url = site;
        }
        config.request_timeout_seconds = 10;
        // The client is made from the config, so the addresses and the timeout are filled in
        // before this.
        api = std::make_unique<MobileApiClient>(config);
        page = std::make_unique<DashboardPage>(*api, state);
        // The main window's page width at its start size, tall enough to
        // show the operators without scrolling.
        page->resize(1340, 1330);
    }
    ~Fixture() {
        // This body runs before the members are destroyed, so the client and the state still exist
        // while tasks started by the page run out.
        page.reset();
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }

    // Gives null when the page has no child of that type and name; the callers use the result
    // unchecked.
    template <typename T> T* find(const QString& name) const { return page->findChild<T*>(name); }

    // Signs in with the development server's account, shows the page and
    // waits for its first refresh.
    void show_signed_in() {
        // The token is set before the page is shown, so the first refresh already runs signed in.
        // A failed check in a helper like this one leaves only the helper, not the test that
        // called it.
        api->set_token(
            api->login(DevServer::email(), DevServer::password()).value("token").toString());
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QTRY_COMPARE_WITH_TIMEOUT(active_task_count(), 0, 10000);
    }

    // The index counts the menu's entries from 0: today, 7 days, 30 days, 90 days.
    void choose_period(int index) {
        find<QPushButton>("period_button")->click();
        QMenu* menu = nullptr;
        // The menu is looked up again on each try, since it need not exist before the click.
        QTRY_VERIFY((menu = page->findChild<QMenu*>("period_menu")) != nullptr);
        menu->actions().at(index)->trigger();
        // Triggering an action from code does not close its popup, so the menu is closed by hand
        // to keep it from staying over the page.
        menu->close();
    }

    // Every shown label has the room its text asks for; those that may cut
    // a long server text show it whole here.
    void nothing_is_cut() const {
        for (QLabel* text : page->findChildren<QLabel*>()) {
            if (!text->isVisible() || text->text().isEmpty()) {
                continue;
            }
            // The size hint of a label that may shorten its text does not tell whether it did, so
            // the drawn text is compared with the full one.
            if (auto* plain = qobject_cast<PlainTextLabel*>(text); plain && plain->elided()) {
                QCOMPARE(plain->shown_text(), plain->text());
                continue;
            }
            const QSize needed = text->minimumSizeHint();
            QVERIFY2(text->width() >= needed.width() && text->height() >= needed.height(),
                     qPrintable(shown_text(text->text())));
            // A label can have its full size and still stick out, so its right edge is also held
            // inside the page.
            QVERIFY2(text->mapTo(page.get(), QPoint(text->width(), 0)).x() <= page->width(),
                     qPrintable(shown_text(text->text())));
        }
        auto* table = find<QTableWidget>("operator_table");
        // All but 44 pixels of the table's height must be viewport: a table 274 high leaves 230. A
        // horizontal scroll bar would take some of that and fail here.
        QCOMPARE(table->viewport()->height(), table->height() - 44);
    }

    // Persian titles end at the right edge, figures read left to right.
    void laid_out_for_a_persian_reader(const Render& render) const {
        QLabel* title = nullptr;
        for (QLabel* l : page->findChildren<QLabel*>()) {
            if (shown_text(l->text()) == QStringLiteral("داشبورد")) {
                title = l;
            }
        }
        QVERIFY(title);
        const QRect box(title->mapTo(page.get(), QPoint()), title->size());
        const InkSpan ink = ink_span(render.image, box);
        QVERIFY(!ink.empty());
        // The ink may end at most 30 pixels before the page's edge: on a page 1340 wide, at 1310
        // or further right.
        QVERIFY2(ink.right >= page->width() - 24 - 6, qPrintable(QString::number(ink.right)));
        for (const char* name : {"open_kpi", "unread_kpi", "assigned_kpi", "resolved_kpi"}) {
            QCOMPARE(find<KpiCard>(name)->findChild<QLabel*>("value_label")->layoutDirection(),
                     Qt::LeftToRight);
        }
        QCOMPARE(find<QLabel>("response_value")->layoutDirection(), Qt::LeftToRight);
    }

    // The charts drawn where their figures put them.
    void charts_at_their_points(const Render& render) const {
        auto* ring = find<DonutChart>("resolution_chart");
        const QRectF square = ring->ring_rect();
        // Nineteen points, 5 percent apart, are checked along the ring; the top, where the arc
        // starts and the full circle ends, is left out.
        for (int step = 1; step < 20; ++step) {
            const double fraction = step / 20.0;
            // Points less than 3 percent from the arc's end are skipped, as the colour there may
            // be a blend. At 42 percent the point at 40 is skipped, the one at 35 must be filled
            // and the one at 50 must be grey.
            if (std::abs(fraction * 100 - ring->percent()) < 3) {
                continue;
            }
            // The angle runs clockwise from the top, hence sine for x and minus cosine for y: a
            // fraction of 0.25 lands on the rightmost point of the ring.
            const double angle = fraction * 2 * M_PI;
            const QPointF point(square.center().x() + square.width() / 2 * std::sin(angle),
                                square.center().y() - square.height() / 2 * std::cos(angle));
            const QColor expected(fraction * 100 < ring->percent() ? SUCCESS : "#E5E7EB");
            QVERIFY2(render.around(ring, point, expected, 12), qPrintable(QString::number(step)));
        }

        auto* bars = find<GroupedBarChart>("messages_chart");
        const QRect plot = bars->plot_rect();
        const qsizetype n = bars->labels().size();
        QVERIFY(n > 0);
        const double group = double(plot.width()) / double(n);
        // Bars stop growing at 18 pixels. On a plot 700 wide, 7 days give groups of 100 and bars
        // of 18, while 90 days give groups of about 7.8 and bars of about 1.8.
        const double width = std::min(18.0, group * 0.23);
        // The scale holds the busiest day.
        double busiest = 0;
        for (qsizetype i = 0; i < n; ++i) {
            busiest = std::max({busiest, bars->first().at(i), bars->second().at(i)});
        }
        // The heights below are shares of this maximum, so a smaller one would put a bar above the
        // plot.
        QVERIFY(bars->maximum() >= busiest);
        for (qsizetype i = 0; i < n; ++i) {
            const double value = std::max(bars->first().at(i), 0.0);
            const double height = value / bars->maximum() * plot.height();
            // A bar lower than 6 pixels is too short for probes placed 3 inside and 4 above its
            // top to tell much.
            if (height < 6) {
                continue;
            }
            // The first series stands left of the group's middle, 2 pixels away from it. With
            // groups of 100 and bars of 18, the first bar's centre is 50 - 2 - 9 = 39 from the
            // plot's left.
            const double x = plot.left() + group * (double(i) + 0.5) - 2 - width / 2;
            QVERIFY2(render.around(bars, {x, plot.bottom() - height + 3}, QColor(PRIMARY)),
                     qPrintable(QString::number(i)));
            // The probe above the top catches a bar drawn too high. Its tolerance is narrower, so
            // a colour merely related to the bar's does not count as the bar.
            QVERIFY2(!render.around(bars, {x, plot.bottom() - height - 4}, QColor(PRIMARY), 20),
                     qPrintable(QString::number(i)));
        }

        auto* line = find<LineChart>("response_chart");
        const QRect area = line->plot_rect();
        const qsizetype m = line->values().size();
        QCOMPARE(m, n);
        // About eight points are enough for long periods: 30 days are checked in steps of 4, 90 in
        // steps of 12. The lower bound of 1 keeps the loop moving when there are fewer than 7
        // values.
        for (qsizetype i = 0; i < m; i += std::max<qsizetype>(1, m / 7)) {
            // A single value sits in the middle of the plot; the general formula would divide by
            // zero.
            const double x =
                m > 1 ? area.left() + double(i) * area.width() / double(m - 1) : area.center().x();
            const double y = area.bottom() -
                             std::max(line->values().at(i), 0.0) / line->maximum() * area.height();
            QVERIFY(std::abs(line->point(i).x() - x) < 1 && std::abs(line->point(i).y() - y) < 1);
            QVERIFY2(render.around(line, {x, y}, QColor(PRIMARY), 30),
                     qPrintable(QString::number(i)));
        }
    }
};

} // namespace

class DashboardScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        apply_application_look(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    }

    // The sample week; its last day for today; nothing for 90 days, where
    // each chart says it has no data rather than show the week.
    void demo_mode_data() {
        // The entry is an index for choose_period; the days are the number of labels expected and
        // part of the screenshot's name.
        QTest::addColumn<int>("menu_entry");
        QTest::addColumn<int>("days");
        QTest::newRow("7 days") << 1 << 7;
        QTest::newRow("today") << 0 << 1;
        QTest::newRow("90 days") << 3 << 90;
    }
    void demo_mode() {
        QFETCH(int, menu_entry);
        QFETCH(int, days);
        Fixture f(true);
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        // The page opens on 7 days, so that row tests the untouched start.
        if (days != 7) {
            f.choose_period(menu_entry);
            spin_event_loop(100);
        }
        const Render render(f.page.get());
        f.nothing_is_cut();
        f.laid_out_for_a_persian_reader(render);
        if (days == 90) {
            for (QWidget* chart : {static_cast<QWidget*>(f.find<GroupedBarChart>("messages_chart")),
                                   static_cast<QWidget*>(f.find<LineChart>("response_chart"))}) {
                const QRect box(chart->mapTo(f.page.get(), QPoint()), chart->size());
                const InkSpan ink = ink_span(render.image, box, 200);
                QVERIFY(!ink.empty());
                // A centred span narrower than 200 pixels fits a short message and not a chart
                // drawn across the plot.
                QVERIFY2(std::abs((ink.left + ink.right) / 2 - box.center().x()) <= 3,
                         qPrintable(QStringLiteral("%1 %2").arg(ink.left).arg(ink.right)));
                QVERIFY(ink.right - ink.left < 200);
            }
        } else {
            QCOMPARE(f.find<GroupedBarChart>("messages_chart")->labels().size(), qsizetype(days));
            f.charts_at_their_points(render);
        }
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("dashboard/demo_%1_days").arg(days))
                     .isEmpty());
    }

    // Worked from the keyboard, the rounded period button shows no square
    // frame once its menu has closed.
    void period_button_after_its_menu() {
        Fixture f(true);
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        QPushButton* button = f.find<QPushButton>("period_button");
        // The menu is passed as a lookup, not a pointer, so it can be found after the button has
        // been pressed.
        const ButtonInsides drawn = button_around_its_menu(
            *button, [&f] { return f.find<QMenu>(QStringLiteral("period_menu")); });
        // A check that fails inside the helper only leaves the helper, so its result is not
        // compared before this.
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(drawn.after, drawn.before);
        QVERIFY(!save_screenshot(*button, QStringLiteral("dashboard/period_button_after_menu"))
                     .isEmpty());
    }

    void against_the_development_server_data() {
        QTest::addColumn<int>("menu_entry");
        QTest::addColumn<int>("days");
        QTest::newRow("today") << 0 << 1;
        QTest::newRow("7 days") << 1 << 7;
        QTest::newRow("30 days") << 2 << 30;
        QTest::newRow("90 days") << 3 << 90;
    }
    void against_the_development_server() {
        QFETCH(int, menu_entry);
        QFETCH(int, days);
        DevServer dev;
        if (!dev.start()) {
            QSKIP(qPrintable(dev.error()));
        }
        Fixture f(false, dev.api_url(), dev.site_url());
        f.show_signed_in();
        if (days != 7) {
            f.choose_period(menu_entry);
            // The label count shows that the new period's data has arrived; the wait for the tasks
            // then covers whatever else the refresh started.
            QTRY_COMPARE_WITH_TIMEOUT(f.find<GroupedBarChart>("messages_chart")->labels().size(),
                                      qsizetype(days), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(active_task_count(), 0, 10000);
        }
        // Let replaced charts go and avatars arrive.
        spin_event_loop(300);
        QVERIFY(f.find<QLabel>("error_banner")->isHidden());
        QCOMPARE(f.find<GroupedBarChart>("messages_chart")->labels().size(), qsizetype(days));
        QCOMPARE(f.find<QTableWidget>("operator_table")->rowCount(), 5);
        // Five rows of 46 and the fixed 44 make 274.
        QCOMPARE(f.find<QTableWidget>("operator_table")->height(), 274);
        for (const char* name : {"open_kpi", "unread_kpi", "assigned_kpi", "resolved_kpi"}) {
            const QString value =
                shown_text(f.find<KpiCard>(name)->findChild<QLabel*>("value_label")->text());
            // toInt gives 0 for text that is no number, so a real zero is accepted by its text:
            // "12" and "0" pass, a dash does not.
            QVERIFY2(value.toInt() > 0 || value == "0", name);
        }
        QVERIFY(shown_text(f.find<QLabel>("resolution_value")->text()).endsWith('%'));
        const Render render(f.page.get());
        f.nothing_is_cut();
        f.laid_out_for_a_persian_reader(render);
        f.charts_at_their_points(render);
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("dashboard/live_%1_days").arg(days))
                     .isEmpty());

        // The same days in the Solar Hijri calendar, as the next refresh writes them.
        set_label_calendar(LabelCalendar::Jalali);
        f.page->refresh();
        // The first label turning into right-to-left text marks the arrival of the refreshed data.
        QTRY_VERIFY_WITH_TIMEOUT(
            contains_rtl(f.find<GroupedBarChart>("messages_chart")->labels().value(0)), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(active_task_count(), 0, 10000);
        spin_event_loop(300);
        const Render persian(f.page.get());
        f.nothing_is_cut();
        f.charts_at_their_points(persian);
        // The calendar is not part of the fixture, so it is put back for the rows and tests that
        // follow.
        set_label_calendar(LabelCalendar::Gregorian);
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("dashboard/live_%1_days_jalali").arg(days))
                     .isEmpty());
    }

    // A careless or malicious server's reports: markup, long texts, wrong
    // kinds. The page keeps its width and its table's rule, and shows text
    // as text.
    void against_a_hostile_server() {
        DevServer dev;
        if (!dev.start({QStringLiteral("--hostile")})) {
            QSKIP(qPrintable(dev.error()));
        }
        Fixture f(false, dev.api_url(), dev.site_url());
        f.show_signed_in();
        f.choose_period(3);
        QTRY_COMPARE_WITH_TIMEOUT(f.find<QTableWidget>("operator_table")->rowCount() > 0, true,
                                  10000);
        QTRY_COMPARE_WITH_TIMEOUT(active_task_count(), 0, 10000);
        spin_event_loop(300);
        auto* scroll = f.page->findChild<QScrollArea*>("dashboard_scroll");
        // Content no wider than the viewport means that long texts have not made the page scroll
        // sideways.
        QVERIFY(scroll->widget()->width() <= scroll->viewport()->width());
        auto* table = f.find<QTableWidget>("operator_table");
        QVERIFY(table->rowCount() <= 5);
        // The table never gets lower than 108: one row would give 90 and is raised to 108, two
        // give 136, five give 274.
        QCOMPARE(table->height(), std::max(108, 44 + 46 * table->rowCount()));
        for (QLabel* text : f.page->findChildren<QLabel*>()) {
            // In Qt's default automatic format a label would render text that looks like markup,
            // so each label has to be set to plain text.
            QCOMPARE(text->textFormat(), Qt::PlainText);
        }
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("dashboard/live_hostile")).isEmpty());
    }
};

QTEST_MAIN(DashboardScreenshotsTest)
#include "test_dashboard_screenshots.moc"
