/*
 * Tests the dashboard page against a scripted server, and in demo mode, where it must ask nothing.
 * A live refresh makes three calls in order, for the report, the badge and the assigned
 * conversations, and then fills the key figures, charts and operator table. Tests script the
 * replies first, then show the page, which starts the first refresh, and wait for the requests to
 * arrive and the background tasks to end before reading anything. The unread total lives in
 * AppState and is shared with the page. The label calendar is process-wide and must be restored
 * after use.
 */
#include "app/api/mobile_api_client.h"
#include "app/background_task.h"
#include "app/data/demo/demo_data.h"
#include "app/pages/dashboard/dashboard_page.h"
#include "app/pages/dashboard/kpi_card.h"
#include "app/state/app_state.h"
#include "app/styles/palette.h"
#include "app/utils/label_calendar.h"
#include "app/widgets/charts/donut_chart.h"
#include "app/widgets/charts/grouped_bar_chart.h"
#include "app/widgets/charts/line_chart.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/loading_bar.h"
#include "app/widgets/common/plain_text_label.h"
#include "support/isolation.h"
#include "support/menu_choices.h"
#include "support/page_look.h"
#include "support/scripted_server.h"
#include "support/stdout_capture.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// The three placeholders mean different things: a dash stands for a single figure that is not
// known, NO_DATA for a chart whose report had nothing for it, and LOADING for a chart still
// waiting for its report.
const QString DASH = QStringLiteral("—");
const QString NO_DATA = QStringLiteral("داده کافی نیست");
const QString LOADING = QStringLiteral("در حال بارگذاری…");

QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray report(const QJsonValue& summary, const QJsonValue& daily = QJsonValue(),
                  const QJsonValue& operators = QJsonValue()) {
    QJsonObject reply{{"ok", true}, {"summary", summary}};
    if (!daily.isUndefined()) {
        reply.insert("daily", daily);
    }
    if (!operators.isUndefined()) {
        reply.insert("operators", operators);
    }
    return json(reply);
}

// The unread count differs from the 3 the fixture signs in with, so a test can tell whether the
// badge reply was applied.
const QByteArray BADGE = R"({"ok":true,"open":12,"unread":4})";
// The count says 3 but only one row is listed, so a card showing 3 must have read counts.me and
// not counted the rows.
const QByteArray ASSIGNED = R"({"ok":true,"counts":{"me":3},"conversations":[{"id":1}]})";

// The first day has plain numbers; the second gives the same kinds of figure in harder forms: a
// date with a time, Persian digits, a comma inside a number and a clock time. They should read as
// 50, 12 and 2.5 hours, against 40, 30 and 1.5 hours (5400 s) for the first day.
QJsonArray two_days() {
    return QJsonArray{QJsonObject{{"date", "2025-05-14"},
                                  {"inbound", 40},
                                  {"outbound", 30},
                                  {"avg_response_seconds", 5400}},
                      QJsonObject{{"date", "2025-05-15 08:00:00"},
                                  {"inbound", "۵۰"},
                                  {"outbound", "1,2"},
                                  {"response_time", "02:30"}}};
}

// Each figure follows from the row index, which operators_table() uses to work out what it
// expects. The second operator (i = 1) is offline, resolved 19 and answers in 1200 s, shown as 00h
// 20m.
QJsonArray operators(int n) {
    QJsonArray rows;
    for (int i = 0; i < n; ++i) {
        rows.append(QJsonObject{{"name", QStringLiteral("Operator %1").arg(i + 1)},
                                {"online", i % 2 == 0},
                                {"resolved", 20 - i},
                                {"avg_response_seconds", 600 * (i + 1)},
                                {"satisfaction", 4.5}});
    }
    return rows;
}

// A dashboard against the scripted server, signed in with 3 unread.
struct Fixture {
    // Declared first, so the isolated environment is in place before any other member is built and
    // is the last to go.
    IsolatedEnvironment env;
    ScriptedServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    AppState state;
    std::unique_ptr<DashboardPage> page;

    explicit Fixture(bool demo_mode = false) {
        config.api_base_url = server.api_url();
        config.demo_mode = demo_mode;
        // Shorter than the 10 seconds the destructor waits, so a request that gets no answer can
        // time out before that wait gives up.
        config.request_timeout_seconds = 5;
        api = std::make_unique<MobileApiClient>(config, QStringLiteral("session-token"));
        // The login's unread total is what the unread card shows until a badge reply brings
        // another, and what it must keep when that call fails.
        state.apply_login(QJsonObject{{"token", "session-token"},
                                      {"user", QJsonObject{{"id", 2}, {"name", "Nima"}}},
                                      {"total_unread", 3}});
        page = std::make_unique<DashboardPage>(*api, state);
        page->resize(1200, 1000);
    }
    // The page goes first so that it cannot start another refresh. Tasks still running then end
    // while the client, the state and the server exist, as members are destroyed only after this
    // body.
    ~Fixture() {
        page.reset();
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }

    // Scripts all three calls of a refresh. A later script for the same action takes the place of
    // this one, which is how tests slow down or break a single call.
    void script(const QByteArray& reports, const QByteArray& badge = BADGE,
                const QByteArray& assigned = ASSIGNED) {
        server.script(QStringLiteral("reports"), ScriptedReply::json(reports));
        server.script(QStringLiteral("badge"), ScriptedReply::json(badge));
        server.script(QStringLiteral("conversations"), ScriptedReply::json(assigned));
    }

    void show() {
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

    // Counts the conversations calls because that is the last of the three, so a counted refresh
    // has already asked for its report and badge. A refresh cut short by an authentication failure
    // in an earlier call is not counted.
    int refreshes() const {
        return static_cast<int>(server.requests_for(QStringLiteral("conversations")).size());
    }
    // Waits until `n` refreshes have been asked for and the last one applied.
    void wait_for_refreshes(int n) {
        // The requests are awaited before the tasks, since no task is active before a refresh
        // starts either. The match is exact, so one refresh too many fails the wait as well.
        QTRY_COMPARE_WITH_TIMEOUT(refreshes(), n, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 5000);
        QVERIFY(loading()->isHidden());
    }
    // Shows the page and waits for the refresh that showing it starts.
    void show_and_load() {
        show();
        wait_for_refreshes(1);
    }
    void refresh_again() {
        // The count is taken before asking, so this works after any number of earlier refreshes.
        const int before = refreshes();
        page->refresh();
        wait_for_refreshes(before + 1);
    }

    // A missing widget ends the whole run with its name. The helpers below can therefore use the
    // result without a check, where a QVERIFY would only have returned from the helper.
    template <typename T> T* find(const QString& name) const {
        T* found = page->findChild<T*>(name);
        if (!found) {
            qFatal("no %s", qPrintable(name));
        }
        return found;
    }
    QString text(const QString& name) const { return shown_text(find<QLabel>(name)->text()); }
    // Looks up the card first and then the label inside it, because the cards use the same name
    // for their value labels.
    QString kpi(const QString& name) const {
        return shown_text(find<KpiCard>(name)->findChild<QLabel*>("value_label")->text());
    }
    QString trend(const QString& name) const {
        return shown_text(find<KpiCard>(name)->findChild<QLabel*>("trend_label")->text());
    }
    // Whether a card's trend chip, or a figure row's trend and its
    // comparison caption, are shown.
    bool trend_shown(const QString& name) const {
        // Searches directly instead of through find(), because a name that is not a card is normal
        // here: it is then taken as the trend label of a figure row.
        auto* card = page->findChild<KpiCard*>(name);
        if (card != nullptr) {
            return card->findChild<QLabel*>("trend_label")->isVisibleTo(page.get());
        }
        bool caption = false;
        for (QLabel* l : page->findChildren<QLabel*>()) {
            // The caption's text does not identify its row, so a match counts only when it has the
            // same parent as the trend label.
            if (shown_text(l->text()) == QStringLiteral("نسبت به هفته گذشته") &&
                l->parentWidget() == find<QLabel>(name)->parentWidget() &&
                l->isVisibleTo(page.get())) {
                caption = true;
            }
        }
        const bool trend = find<QLabel>(name)->isVisibleTo(page.get());
        // A trend without its caption, or a caption alone, is an error in any test, so it stops
        // the run instead of being returned as either answer.
        if (trend != caption) {
            qFatal("%s and its caption disagree", qPrintable(name));
        }
        return trend;
    }
    LoadingBar* loading() const { return find<LoadingBar>("loading_bar"); }
    QLabel* banner() const { return find<QLabel>("error_banner"); }
    GroupedBarChart* bars() const { return find<GroupedBarChart>("messages_chart"); }
    LineChart* line() const { return find<LineChart>("response_chart"); }
    DonutChart* ring() const { return find<DonutChart>("resolution_chart"); }
    QTableWidget* table() const { return find<QTableWidget>("operator_table"); }
    QString cell(int row, int column) const {
        return shown_text(table()->item(row, column)->text());
    }

    // The figures that a reply may leave as they were, in one list.
    QStringList figures() const {
        // The ring's percentage is listed beside its text, since the two are set on different
        // widgets and could drift apart.
        return {kpi("open_kpi"),
                kpi("unread_kpi"),
                kpi("assigned_kpi"),
                kpi("resolved_kpi"),
                text("response_value"),
                text("resolution_value"),
                QString::number(ring()->percent()),
                bars()->labels().join(','),
                line()->labels().join(','),
                QString::number(table()->rowCount())};
    }

    // Opens the period menu and chooses the entry of `days`.
    void choose_period(int days) {
        find<QPushButton>("period_button")->click();
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = page->findChild<QMenu*>("period_menu")) != nullptr);
        // Maps days to the place in the menu: 1 is entry 0, 7 is entry 1 and 30 is entry 2. Any
        // other number chooses the last entry, 90 days, so callers must pass one of the four.
        const int index = days == 1 ? 0 : days == 7 ? 1 : days == 30 ? 2 : 3;
        menu->actions().at(index)->trigger();
        // Triggering an action from code does not close the menu. The wait that follows lets the
        // page delete it; otherwise the next call could find the old menu under the same name.
        menu->close();
        QTRY_VERIFY(page->findChild<QMenu*>("period_menu") == nullptr);
    }
    // One entry for each report request, in the order they arrived, as the text sent in the query.
    QStringList periods_asked() const {
        QStringList days;
        for (const RecordedRequest& r : server.requests_for(QStringLiteral("reports"))) {
            days << r.query_value(QStringLiteral("days"));
        }
        return days;
    }
};

} // namespace

class DashboardPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void live_start_values() {
        // The page is never shown in this test. That is why the timer must be idle and the server
        // untouched at the end, while the charts already say that they are loading.
        Fixture f;
        QCOMPARE(f.kpi("open_kpi"), DASH);
        QCOMPARE(f.kpi("unread_kpi"), QStringLiteral("3"));
        // No trend in live mode: no chip and no comparison caption.
        for (const char* name : {"open_kpi", "unread_kpi", "assigned_kpi", "resolved_kpi",
                                 "response_trend", "resolution_trend"}) {
            QVERIFY2(!f.trend_shown(name), name);
        }
        QCOMPARE(f.text("response_value"), DASH);
        QCOMPARE(f.text("resolved_legend"), QStringLiteral("حل‌شده —"));
        QCOMPARE(f.ring()->percent(), 0);
        QVERIFY(f.bars()->labels().isEmpty());
        QCOMPARE(f.bars()->no_data(), LOADING);
        QCOMPARE(f.line()->no_data(), LOADING);
        QCOMPARE(f.table()->rowCount(), 0);
        // An empty table keeps a least height of 108, the same as a table with one row; see
        // operators_table_data().
        QCOMPARE(f.table()->height(), 108);
        QCOMPARE(shown_text(f.find<QPushButton>("period_button")->text()),
                 QStringLiteral("\u202B۷ روز اخیر\u202C"));
        QCOMPARE(f.text("period_label"), QStringLiteral("گزارش ۷ روز اخیر"));
        QCOMPARE(f.find<QTimer>("refresh_timer")->interval(), 120000);
        QVERIFY(!f.find<QTimer>("refresh_timer")->isActive());
        QCOMPARE(f.server.request_count(), 0);
    }

    // The three calls in order, the period and the assigned query as asked.
    void one_refresh_asks_three_things() {
        Fixture f;
        f.script(report(QJsonObject{{"resolved", 45}, {"total", 50}}));
        StdoutCapture out;
        f.show_and_load();
        QStringList actions;
        for (const RecordedRequest& r : f.server.requests()) {
            actions << r.action();
        }
        // The exact order matters beyond this test: authentication_failure() relies on the calls
        // running one after the other, so that a failing one stops those behind it.
        QCOMPARE(actions, (QStringList{"reports", "badge", "conversations"}));
        QCOMPARE(f.periods_asked(), QStringList{"7"});
        const RecordedRequest assigned = f.server.requests_for("conversations").at(0);
        QCOMPARE(assigned.query_value("status"), QStringLiteral("open"));
        QCOMPARE(assigned.query_value("assigned"), QStringLiteral("me"));
        QCOMPARE(assigned.query_value("filter"), QStringLiteral("all"));
        QCOMPARE(assigned.query_value("page"), QStringLiteral("1"));
        // One row per page is enough, because the figure is read from the reply's counts and not
        // from the length of the list.
        QCOMPARE(assigned.query_value("per_page"), QStringLiteral("1"));
        QCOMPARE(f.kpi("open_kpi"), QStringLiteral("12"));
        QCOMPARE(f.kpi("unread_kpi"), QStringLiteral("4"));
        // The badge's count replaces the login's 3 in the shared state too, not only on the card.
        QCOMPARE(f.state.total_unread(), 4);
        QCOMPARE(f.kpi("assigned_kpi"), QStringLiteral("3"));
        QVERIFY(f.banner()->isHidden());
        // Captured output may arrive after the refresh has ended, so the first line is waited for.
        // The sections come in alphabetical order because QJsonObject sorts its keys.
        QTRY_VERIFY(out.text().contains(
            "[Dashboard] received sections: assigned:object badge:object errors:list "
            "reports:object\n"));
        QVERIFY(out.text().contains("[Dashboard] request errors: []\n"));
        QVERIFY(out.text().contains("[Dashboard] summary keys: resolved total\n"));
        QVERIFY(!out.text().contains("[Dashboard] daily sample:"));
        // A report without days: the charts say so once it is in.
        QCOMPARE(f.bars()->no_data(), NO_DATA);
        QCOMPARE(f.line()->no_data(), NO_DATA);
    }

    // Each row gives a summary and what the page makes of it. A rate in the reply comes before one
    // worked out from resolved and total, and with neither the texts show a dash and the ring
    // stands at 0.
    void summary_data() {
        QTest::addColumn<QByteArray>("summary");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("resolved_legend");
        QTest::addColumn<QString>("open_legend");
        QTest::addColumn<int>("ring");
        QTest::addColumn<QString>("response");
        QTest::newRow("45 of 50") << QByteArray(R"({"resolved":45,"total":50})") << "45"
                                  << "90%"
                                  << "حل‌شده 90%"
                                  << "باز 10%" << 90 << DASH;
        // A value such as 0.875 is taken as a ratio, 87.5 percent, and shown as 88. The open share
        // must be 12 so that the two make 100; rounding 87.5 and 12.5 both up would make 101.
        QTest::newRow("ratio to even")
            << QByteArray(R"({"resolution_rate":0.875})") << DASH << "88%"
            << "حل‌شده 88%"
            << "باز 12%" << 88 << DASH;
        // 45 of 50 would be 90 percent, but the reply states 70% itself and that wins. The
        // resolved count is read from "closed", in Persian digits.
        QTest::newRow("rate before total")
            << QByteArray(R"({"closed":"۴۵","total":50,"resolved_percent":"70%"})") << "45"
            << "70%"
            << "حل‌شده 70%"
            << "باز 30%" << 70 << DASH;
        // A count alone gives no rate. The comma in "1,250" separates thousands and is dropped,
        // and 90 minutes become 01h 30m.
        QTest::newRow("no total, no rate")
            << QByteArray(R"({"resolved_count":"1,250","avg_response_minutes":90})") << "1250"
            << DASH << "حل‌شده —"
            << "باز —" << 0 << "01h 30m";
        // With a total of 0 nothing is divided: the count still shows, but the rate stays unknown
        // instead of becoming 0%.
        QTest::newRow("zero total")
            << QByteArray(R"({"resolved":4,"total":0})") << "4" << DASH << "حل‌شده —"
            << "باز —" << 0 << DASH;
        // 60 of 50 would be 120 percent and is held at 100, which keeps the open share at 0 and
        // not below it. A response time that cannot be read as a duration is shown as it came.
        QTest::newRow("more resolved than total")
            << QByteArray(R"({"resolved":60,"total":50,"response_time":"about 2h"})") << "60"
            << "100%"
            << "حل‌شده 100%"
            << "باز 0%" << 100 << "about 2h";
        // 8280 s is 2 × 3600 + 18 × 60, so 02h 18m. The 9 hours given beside it are ignored.
        QTest::newRow("seconds shown, not hours")
            << QByteArray(R"({"avg_response_seconds":8280,"avg_response_hours":9})") << DASH << DASH
            << "حل‌شده —"
            << "باز —" << 0 << "02h 18m";
    }
    void summary() {
        QFETCH(QByteArray, summary);
        Fixture f;
        f.script(report(QJsonDocument::fromJson(summary).object()));
        f.show_and_load();
        // QTEST compares with the column of the given name for the current data row, so these
        // names must match those added in summary_data().
        QTEST(f.kpi("resolved_kpi"), "resolved");
        QTEST(f.text("resolution_value"), "rate");
        QTEST(f.text("resolved_legend"), "resolved_legend");
        QTEST(f.text("open_legend"), "open_legend");
        QTEST(f.ring()->percent(), "ring");
        QTEST(f.text("response_value"), "response");
        // Trends stay as they started: none.
        QVERIFY(!f.trend_shown("resolved_kpi"));
        QVERIFY(!f.trend_shown("response_trend"));
    }

    // A new ring replaces the old one, centred in its card.
    void ring_is_replaced_and_centred() {
        Fixture f;
        f.script(report(QJsonObject{{"resolution_rate", 0.5}}));
        f.show_and_load();
        // A QPointer turns null when its object is deleted, which shows that the old ring is
        // really gone and not just hidden.
        QPointer<DonutChart> first = f.ring();
        f.server.script("reports",
                        ScriptedReply::json(report(QJsonObject{{"resolution_rate", 75}})));
        f.refresh_again();
        // The old ring may be deleted a little later than the new one appears. While both exist
        // they could share the name find() searches for, so the new ring is looked up only after
        // this wait.
        QTRY_VERIFY(first.isNull());
        DonutChart* ring = f.ring();
        QCOMPARE(ring->percent(), 75);
        QVERIFY(ring->isVisible());
        const QWidget* card = ring->parentWidget();
        const int left = ring->geometry().left();
        // QRect::right() is the last pixel inside the ring, hence the extra 1. A ring 100 wide in
        // a card 201 wide has 50 pixels on one side and 51 on the other, so a difference of 1
        // still counts as centred.
        const int right = card->width() - ring->geometry().right() - 1;
        QVERIFY2(std::abs(left - right) <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
    }

    void daily_series() {
        Fixture f;
        f.script(report(QJsonObject(), two_days()));
        StdoutCapture out;
        f.show_and_load();
        // Labels keep the month and day of the date and drop the year and any time of day.
        QCOMPARE(f.bars()->labels(), (QStringList{"05/14", "05/15"}));
        QCOMPARE(f.bars()->first(), (QList<double>{40, 50}));
        QCOMPARE(f.bars()->second(), (QList<double>{30, 12}));
        QCOMPARE(f.line()->labels(), (QStringList{"05/14", "05/15"}));
        QCOMPARE(f.line()->values(), (QList<double>{1.5, 2.5}));
        // Only the first day is printed, as compact JSON with its keys in alphabetical order,
        // whatever order the reply had.
        QTRY_VERIFY(out.text().contains(
            R"([Dashboard] daily sample: {"avg_response_seconds":5400,"date":"2025-05-14",)"
            R"("inbound":40,"outbound":30})"));

        // One day: bars of one group and a line of one point.
        f.server.script("reports",
                        ScriptedReply::json(report(
                            QJsonObject(),
                            QJsonArray{QJsonObject{
                                {"day", "Mon 19"}, {"received", 7}, {"avg_response_hours", 1}}})));
        f.refresh_again();
        // A label that is not a date is used as it stands. The day has "received" but nothing
        // sent, so the second bar is 0 instead of the day being left out.
        QCOMPARE(f.bars()->labels(), QStringList{"Mon 19"});
        QCOMPARE(f.bars()->first(), QList<double>{7});
        QCOMPARE(f.bars()->second(), QList<double>{0});
        QCOMPARE(f.line()->labels(), QStringList{"Mon 19"});
        QCOMPARE(f.line()->values(), QList<double>{1});

        // Days without message keys leave the bars; their response times
        // make a new line. Entries that are not objects are dropped.
        f.server.script(
            "reports",
            ScriptedReply::json(report(
                QJsonObject(),
                QJsonArray{5, QJsonObject{{"date", "2025-05-16"}, {"avg_response_minutes", 30}},
                           "x", QJsonObject{{"label", ""}, {"response_seconds", 0}}})));
        f.refresh_again();
        // The period has not changed, so bars without new figures stay. In the line, 30 minutes
        // become 0.5 hours, an empty label becomes a dash, and 0 seconds is a real point at 0, not
        // a missing one.
        QCOMPARE(f.bars()->labels(), QStringList{"Mon 19"});
        QCOMPARE(f.line()->labels(), (QStringList{"05/16", DASH}));
        QCOMPARE(f.line()->values(), (QList<double>{0.5, 0}));

        // An empty list changes nothing.
        f.server.script("reports", ScriptedReply::json(report(QJsonObject(), QJsonArray())));
        f.refresh_again();
        QCOMPARE(f.bars()->labels(), QStringList{"Mon 19"});
        QCOMPARE(f.line()->labels(), (QStringList{"05/16", DASH}));
    }

    // Days in the Solar Hijri calendar when the operator chose it: the
    // month first as ever, in Persian digits.
    void daily_labels_in_the_chosen_calendar() {
        Fixture f;
        set_label_calendar(LabelCalendar::Jalali);
        f.script(report(QJsonObject(), two_days()));
        f.show_and_load();
        // Restored before the checks, so that a failing comparison cannot leave the calendar
        // changed for later tests. The charts keep the labels they were given when the reply was
        // applied: 14 May is day 24 of the second month.
        set_label_calendar(LabelCalendar::Gregorian);
        QCOMPARE(f.bars()->labels(), (QStringList{"۰۲/۲۴", "۰۲/۲۵"}));
        QCOMPARE(f.line()->labels(), (QStringList{"۰۲/۲۴", "۰۲/۲۵"}));
    }

    // A chart never shows another period than its title: a new period's
    // reply draws its own days (one day: one group, one point), a chart the
    // reply has no figures for says so, and meanwhile they wait.
    void charts_show_only_their_period() {
        Fixture f;
        f.script(report(QJsonObject(), two_days()));
        f.show_and_load();
        QCOMPARE(f.bars()->labels().size(), 2);
        ScriptedReply today = ScriptedReply::json(report(
            QJsonObject(),
            QJsonArray{QJsonObject{{"date", "2025-05-15"}, {"inbound", 143}, {"outbound", 98}}}));
        // The delay leaves time to look at the charts while the new period's report is on its way.
        today.delay_ms = 400;
        f.server.script("reports", today);
        f.choose_period(1);
        // Choosing the period must clear the charts at once. These four checks have to run before
        // the delayed reply arrives, so nothing slow should be put ahead of them.
        QVERIFY(f.bars()->labels().isEmpty());
        QCOMPARE(f.bars()->no_data(), LOADING);
        QVERIFY(f.line()->labels().isEmpty());
        QCOMPARE(f.line()->no_data(), LOADING);
        f.wait_for_refreshes(2);
        QCOMPARE(f.bars()->labels(), QStringList{"05/15"});
        QCOMPARE(f.bars()->first(), QList<double>{143});
        // The axis ends above the highest bar: 143 gives a top of 150.
        QCOMPARE(f.bars()->maximum(), 150.0);
        // The day has message counts but no response time, so the bars are drawn and the line says
        // that it has no data.
        QVERIFY(f.line()->labels().isEmpty());
        QCOMPARE(f.line()->no_data(), NO_DATA);

        // The same period without days keeps what it showed.
        f.server.script("reports", ScriptedReply::json(report(QJsonObject())));
        f.refresh_again();
        QCOMPARE(f.bars()->labels(), QStringList{"05/15"});
        QCOMPARE(f.line()->no_data(), NO_DATA);

        // A new period whose report fails shows nothing of the old one.
        f.server.script("reports", ScriptedReply::json(R"({"ok":false,"error":"down"})", 500));
        f.choose_period(30);
        // The fourth refresh: the first load, the one-day period, the repeat of that period, and
        // now 30 days.
        f.wait_for_refreshes(4);
        QVERIFY(f.bars()->labels().isEmpty());
        // A failed report also ends the loading text; otherwise the charts would appear to wait
        // for a reply that will not come.
        QCOMPARE(f.bars()->no_data(), NO_DATA);
        QCOMPARE(f.line()->no_data(), NO_DATA);
        QVERIFY(f.banner()->isVisibleTo(f.page.get()));
    }

    // An inbound key counts even when its value cannot be read.
    void unreadable_message_values_still_make_bars() {
        Fixture f;
        f.script(report(
            QJsonObject(),
            QJsonArray{QJsonObject{{"date", "2025-05-14"}, {"inbound", "lots"}},
                       QJsonObject{{"date", "2025-05-15"}, {"outgoing", QJsonValue::Null}}}));
        f.show_and_load();
        QCOMPARE(f.bars()->labels(), (QStringList{"05/14", "05/15"}));
        // "lots" and null both count as 0, yet both days get their group because a message key is
        // present. Compare daily_series(), where days without any such key leave the bars alone.
        QCOMPARE(f.bars()->first(), (QList<double>{0, 0}));
        QVERIFY(f.line()->labels().isEmpty());
    }

    // The table shows at most five operators. Its height is 44 for header and frame plus 46 a row,
    // but at least 108: two rows need 44 + 92 = 136 and five need 274, while one row would need
    // only 90 and gets 108.
    void operators_table_data() {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        QTest::newRow("seven") << 7 << 5 << 274;
        QTest::newRow("five") << 5 << 5 << 274;
        QTest::newRow("two") << 2 << 2 << 136;
        QTest::newRow("one") << 1 << 1 << 108;
    }
    void operators_table() {
        QFETCH(int, given);
        QFETCH(int, rows);
        QFETCH(int, height);
        Fixture f;
        f.script(report(QJsonObject(), QJsonValue(), operators(given)));
        StdoutCapture out;
        f.show_and_load();
        QTableWidget* table = f.table();
        QCOMPARE(table->rowCount(), rows);
        QCOMPARE(table->height(), height);
        // Every row shows whole, without a scroll bar.
        QCOMPARE(table->viewport()->height(), height - 44);
        // The first check takes header and frame off the height, and this one makes sure that what
        // is left holds every row in full.
        QVERIFY(table->viewport()->height() >= rows * 46);
        QCOMPARE(table->horizontalHeader()->height() + 2 * table->frameWidth(), 44);
        for (int r = 0; r < rows; ++r) {
            QCOMPARE(table->rowHeight(r), 46);
            QWidget* who = table->cellWidget(r, 0);
            QCOMPARE(shown_text(who->findChild<QLabel*>()->text()),
                     QStringLiteral("Operator %1").arg(r + 1));
            // The cell under the picture and the name reads as the name.
            QCOMPARE(table->model()->index(r, 0).data(Qt::AccessibleTextRole).toString(),
                     QStringLiteral("Operator %1").arg(r + 1));
            auto* avatar = who->findChild<Avatar*>();
            QCOMPARE(avatar->avatar_size(), 34);
            QCOMPARE(avatar->online(), r % 2 == 0);
            // The avatar ends the row at the right, the name (Latin) beside it.
            QVERIFY(avatar->geometry().right() >= who->width() - 8 - 1);
            QLabel* name = who->findChild<QLabel*>();
            // The name's right() is its last pixel, so one more reaches its edge and 8 more cross
            // the gap to the avatar. It is retried because the cell may be laid out after the
            // table is filled.
            QTRY_COMPARE(name->geometry().right() + 8 + 1, avatar->geometry().left());
            QCOMPARE(f.cell(r, 1), QString::number(20 - r));
            // operators() gives 600 s per step, so row r shows 10 × (r + 1) minutes. With five
            // rows the most is 50, which is why the hours are always 00 here.
            QCOMPARE(f.cell(r, 2), QStringLiteral("00h %1m").arg(10 * (r + 1), 2, 10, QChar('0')));
            QCOMPARE(f.cell(r, 3), QStringLiteral("★  4.5"));
            QCOMPARE(table->item(r, 3)->foreground().color(), QColor(SUCCESS_TEXT));
        }
        // Only the first operator is printed, with the keys sorted as in the daily sample.
        QTRY_VERIFY(
            out.text().contains(R"([Dashboard] operator sample: {"avg_response_seconds":600,)"
                                R"("name":"Operator 1","online":true,"resolved":20,)"
                                R"("satisfaction":4.5})"));
    }

    void operator_cells_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<QString>("response");
        QTest::addColumn<QString>("satisfaction");
        // The "online" key is usable, so its false stands and the status text is not consulted.
        QTest::newRow("first usable key decides online")
            << QByteArray(R"({"name":"Leila","online":false,"status":"online"})") << "Leila"
            << false << DASH << DASH << DASH;
        QTest::newRow("status text")
            << QByteArray(R"({"operator_name":"Kian","status":"Online","closed":"۱۲",)"
                          R"("average_response_minutes":"45","csat":"92%"})")
            << "Kian" << true << "12"
            << "00h 45m"
            << "★  92%";
        // "closed_count" does not fill the resolved column, although "closed" does in the row
        // above. A clock time of 1:15 reads as an hour and a quarter, and a whole rating is shown
        // without decimals.
        QTest::newRow("no closed_count for operators")
            << QByteArray(R"({"user_name":"Mina","closed_count":9,"response_time":"1:15",)"
                          R"("rating":5})")
            << "Mina" << false << DASH << "01h 15m"
            << "★  5";
        // Figures in Western digits, as every other period's table shows them.
        QTest::newRow("Persian digits")
            << QByteArray(R"({"name":"Sara","csat":" ۴٫۸ ","average_response_minutes":"۳٫۵"})")
            << "Sara" << false << DASH << "00h 03m"
            << "★  4.8";
        QTest::newRow("nothing") << QByteArray(R"({"id":4})") << DASH << false << DASH << DASH
                                 << DASH;
        // A value of the wrong kind gives the same result as a missing one: "yes" is not online,
        // and -3 is no count. The score beside an unusable satisfaction does not fill the cell
        // either.
        QTest::newRow("wrong kinds")
            << QByteArray(R"({"name":["x"],"online":"yes","resolved":-3,)"
                          R"("avg_response_seconds":"soon","satisfaction":{"v":1},"score":4})")
            << DASH << false << DASH << DASH << DASH;
        // The tags must show as typed, while the entity in the name reads as a plain ampersand.
        QTest::newRow("markup stays text")
            << QByteArray(R"({"name":"<b>Omid</b> &amp; co","satisfaction":"<i>5</i>"})")
            << "<b>Omid</b> & co" << false << DASH << DASH << "★  <i>5</i>";
    }
    void operator_cells() {
        QFETCH(QByteArray, row);
        Fixture f;
        f.script(
            report(QJsonObject(), QJsonValue(), QJsonArray{QJsonDocument::fromJson(row).object()}));
        f.show_and_load();
        QWidget* who = f.table()->cellWidget(0, 0);
        auto* name = who->findChild<QLabel*>();
        // Plain text is set on the label itself; with Qt's automatic format a name containing tags
        // could be drawn as rich text.
        QCOMPARE(name->textFormat(), Qt::PlainText);
        QTEST(shown_text(name->text()), "name");
        QTEST(who->findChild<Avatar*>()->online(), "online");
        QTEST(f.cell(0, 1), "resolved");
        QTEST(f.cell(0, 2), "response");
        QTEST(f.cell(0, 3), "satisfaction");
    }

    // Markup, 5000-character names, negative and huge numbers and values of
    // the wrong kind: the page keeps its figures and its width.
    void hostile_values_keep_the_figures_data() {
        // Each row breaks one of the three replies or a part of it and leaves the others good, so
        // a changed figure points to the reply that caused it.
        QTest::addColumn<QByteArray>("reports");
        QTest::addColumn<QByteArray>("badge");
        QTest::addColumn<QByteArray>("assigned");
        const QByteArray good = report(QJsonObject{{"resolved", 45}, {"total", 50}});
        // Both values are numbers but no possible counts: one is negative, and 1e300 fits no
        // integer type.
        QTest::newRow("badge numbers")
            << good << QByteArray(R"({"ok":true,"open":-2,"unread":1e300})") << ASSIGNED;
        QTest::newRow("badge kinds")
            << good << QByteArray(R"({"ok":true,"open":"<b>9</b>","unread":[4]})") << ASSIGNED;
        QTest::newRow("badge boolean")
            << good << QByteArray(R"({"ok":true,"open":true,"unread":{}})") << ASSIGNED;
        QTest::newRow("assigned kinds")
            << good << BADGE << QByteArray(R"({"ok":true,"counts":[3],"conversations":"many"})");
        QTest::newRow("summary numbers")
            << report(
                   QJsonObject{{"resolved", -5}, {"total", 1e300}, {"avg_response_seconds", 1e300}})
            << BADGE << ASSIGNED;
        QTest::newRow("summary kinds")
            << report(QJsonObject{{"resolved", QJsonArray{45}},
                                  {"resolution_rate", "high"},
                                  {"response_time", QJsonObject{{"h", 2}}}})
            << BADGE << ASSIGNED;
        // Each section is present but of the wrong shape: a list for the summary, an object for
        // the days and a string for the operators.
        QTest::newRow("sections of the wrong kind")
            << json(QJsonObject{{"ok", true},
                                {"summary", QJsonArray{1}},
                                {"daily", QJsonObject{{"date", "2025-05-14"}}},
                                {"operators", "five"}})
            << BADGE << ASSIGNED;
        QTest::newRow("lists without objects")
            << report(QJsonObject(), QJsonArray{1, "x", QJsonValue()}, QJsonArray{QJsonArray{}})
            << BADGE << ASSIGNED;
    }
    void hostile_values_keep_the_figures() {
        QFETCH(QByteArray, reports);
        QFETCH(QByteArray, badge);
        QFETCH(QByteArray, assigned);
        Fixture f;
        // Good replies come first and fill every figure, so that "unchanged" can be told apart
        // from "never set". The odd replies then arrive in a second refresh of the same period.
        f.script(
            report(QJsonObject{{"resolved", 45}, {"total", 50}, {"avg_response_seconds", 8280}},
                   two_days(), operators(2)));
        f.show_and_load();
        const QStringList before = f.figures();
        QCOMPARE(before, (QStringList{"12", "4", "3", "45", "02h 18m", "90%", "90", "05/14,05/15",
                                      "05/14,05/15", "2"}));
        f.script(reports, badge, assigned);
        f.refresh_again();
        QCOMPARE(f.figures(), before);
        QCOMPARE(f.state.total_unread(), 4);
        // An unreadable value is not a failed call, so it raises no banner.
        QVERIFY(f.banner()->isHidden());
    }

    void long_and_marked_up_names_stay_in_their_cells() {
        Fixture f;
        const QString long_name = QString(5000, QChar(0x0633));
        f.script(report(
            QJsonObject{{"response_time", QString(5000, 'x')}}, QJsonValue(),
            QJsonArray{QJsonObject{{"name", long_name}, {"satisfaction", QString(5000, '9')}},
                       QJsonObject{{"name", "<img src=x onerror=alert(1)>"}}}));
        f.show_and_load();
        QCOMPARE(f.table()->rowCount(), 2);
        // Nothing grows wider than the page: no column, label or card.
        auto* scroll = f.find<QScrollArea>("dashboard_scroll");
        // Compares the content with the visible width; if a long text widened any part, the
        // content would outgrow the viewport and the scroll bar below would get a range.
        QVERIFY2(scroll->widget()->width() <= scroll->viewport()->width(),
                 qPrintable(QString::number(scroll->widget()->width())));
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
        QVERIFY(f.table()->horizontalHeader()->length() <= f.table()->viewport()->width());
        QVERIFY(f.table()->columnWidth(0) > 100);
        auto* response = f.find<PlainTextLabel>("response_value");
        // shown_text() on the label gives what is actually drawn, which must end in an ellipsis
        // (U+2026), while its text() may still hold the full string.
        QVERIFY(shown_text(response->shown_text()).endsWith(QChar(0x2026)));
        auto* name =
            qobject_cast<PlainTextLabel*>(f.table()->cellWidget(0, 0)->findChild<QLabel*>());
        QVERIFY(shown_text(name->shown_text()).endsWith(QChar(0x2026)));
        QVERIFY(name->width() < f.table()->columnWidth(0));
        QCOMPARE(shown_text(f.table()->cellWidget(1, 0)->findChild<QLabel*>()->text()),
                 QStringLiteral("<img src=x onerror=alert(1)>"));
    }

    // With the badge call failing, the others still arrive and are shown;
    // the banner names the failure. The next good refresh hides it.
    void one_failing_call_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("key");
        QTest::newRow("badge") << "badge"
                               << "badge";
        QTest::newRow("reports") << "reports"
                                 << "reports";
        // The action and the name in the banner differ for this call: the server knows it as
        // "conversations", the page as its "assigned" section.
        QTest::newRow("assigned") << "conversations"
                                  << "assigned";
    }
    void one_failing_call() {
        QFETCH(QString, action);
        QFETCH(QString, key);
        Fixture f;
        f.script(report(QJsonObject{{"resolved", 45}, {"total", 50}}));
        ScriptedReply dropped;
        // The connection is cut instead of answered with an error, so the message comes from the
        // network layer. For that reason only the text up to the section's name is compared.
        dropped.drop_connection = true;
        f.server.script(action, dropped);
        StdoutCapture out;
        f.show_and_load();
        QVERIFY(f.banner()->isVisible());
        const QString shown = shown_text(f.banner()->text());
        const QString prefix = QStringLiteral("بخشی از اطلاعات داشبورد دریافت نشد: ") + key + ": ";
        QVERIFY2(shown.startsWith(prefix), qPrintable(shown));
        // Failures are joined with this separator, so its absence shows that just one was
        // reported.
        QVERIFY(!shown.contains(" | "));
        QCOMPARE(f.kpi("open_kpi"), key == "badge" ? DASH : QStringLiteral("12"));
        QCOMPARE(f.kpi("assigned_kpi"), key == "assigned" ? DASH : QStringLiteral("3"));
        QCOMPARE(f.kpi("resolved_kpi"), key == "reports" ? DASH : QStringLiteral("45"));
        // If the badge fails, the login's 3 stays; in the other two cases the badge arrives and
        // sets 4.
        QCOMPARE(f.state.total_unread(), key == "badge" ? 3 : 4);
        QTRY_VERIFY(out.text().contains("[Dashboard] request errors: [\"" + key + ": "));

        // Sends 46 where the first script had 45, so the last check proves that this reply was
        // applied.
        f.script(report(QJsonObject{{"resolved", 46}}));
        f.refresh_again();
        QVERIFY(f.banner()->isHidden());
        QCOMPARE(f.kpi("resolved_kpi"), QStringLiteral("46"));
    }

    void failures_are_joined() {
        Fixture f;
        f.server.script("reports",
                        ScriptedReply::json(R"({"ok":false,"error":"گزارش <b>نیست</b>"})", 500));
        f.server.script("badge", ScriptedReply::json(R"({"ok":false,"error":"boom"})", 503));
        f.server.script("conversations", ScriptedReply::json(ASSIGNED));
        f.show_and_load();
        // The failures appear in the order of the calls, each with its section's name, and the
        // markup in the first message stays visible text.
        QCOMPARE(shown_text(f.banner()->text()),
                 QStringLiteral("بخشی از اطلاعات داشبورد دریافت نشد: reports: گزارش <b>نیست</b> | "
                                "badge: boom"));
        QCOMPARE(f.banner()->textFormat(), Qt::PlainText);
        QCOMPARE(f.kpi("assigned_kpi"), QStringLiteral("3"));
    }

    // An authentication failure in any call ends the task: nothing is
    // applied and the session ends.
    void authentication_failure_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("reports") << "reports";
        QTest::newRow("badge") << "badge";
        QTest::newRow("assigned") << "conversations";
    }
    void authentication_failure() {
        QFETCH(QString, action);
        Fixture f;
        f.script(report(QJsonObject{{"resolved", 45}}));
        f.server.script(action,
                        ScriptedReply::json(
                            R"({"ok":false,"error":"نشست تمام شد","code":"token_expired"})", 401));
        QSignalSpy expired(f.page.get(), &DashboardPage::auth_failed);
        // Uses show() and not show_and_load(), because a refresh that stops at the report or the
        // badge never makes the conversations call the latter waits for.
        f.show();
        QTRY_COMPARE(expired.size(), 1);
        QCOMPARE(expired.at(0).at(0).toString(), QStringLiteral("نشست تمام شد"));
        QTRY_VERIFY(f.loading()->isHidden());
        // Holds even when the failing call is the last one: the report with 45 resolved has then
        // been received, but nothing is applied until all three calls are through.
        QCOMPARE(f.kpi("resolved_kpi"), DASH);
        QCOMPARE(f.kpi("open_kpi"), DASH);
        QCOMPARE(f.state.total_unread(), 3);
        QVERIFY(f.banner()->isHidden());
        // The calls after the failing one are not made.
        QCOMPARE(f.server.requests().back().action(), action);
    }

    // A missing "unread" is not read as zero. The total stays at the login's 3, and listeners are
    // not told of a change.
    void badge_without_unread_leaves_the_total() {
        Fixture f;
        f.script(report(QJsonObject()), R"({"ok":true,"open":7})");
        QSignalSpy unread(&f.state, &AppState::unread_changed);
        f.show_and_load();
        QCOMPARE(f.kpi("open_kpi"), QStringLiteral("7"));
        QCOMPARE(f.kpi("unread_kpi"), QStringLiteral("3"));
        QCOMPARE(f.state.total_unread(), 3);
        QVERIFY(unread.isEmpty());
    }

    // counts.me comes first, the number of rows second, and a dash stands when the reply has
    // neither. A null "me" with an empty list therefore gives 0, which is a known count, and not a
    // dash.
    void assigned_count_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("counts.me")
            << QByteArray(R"({"ok":true,"counts":{"me":"۱۴"},"conversations":[]})") << "14";
        QTest::newRow("rows without counts")
            << QByteArray(R"({"ok":true,"conversations":[{"id":1}]})") << "1";
        QTest::newRow("unreadable me, no rows")
            << QByteArray(R"({"ok":true,"counts":{"me":null},"conversations":[]})") << "0";
        QTest::newRow("neither") << QByteArray(R"({"ok":true})") << DASH;
    }
    void assigned_count() {
        QFETCH(QByteArray, reply);
        Fixture f;
        f.script(report(QJsonObject()), BADGE, reply);
        f.show_and_load();
        QTEST(f.kpi("assigned_kpi"), "shown");
    }

    void period_menu_marks_the_current_period() {
        Fixture f(true);
        f.show();
        f.find<QPushButton>("period_button")->click();
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = f.page->findChild<QMenu*>("period_menu")) != nullptr);
        QCOMPARE(menu->layoutDirection(), Qt::RightToLeft);
        // The current period has a dot, and the others have four spaces to line up with it. The
        // Persian titles are held right to left by U+202B and U+202C.
        QCOMPARE(menu_choices(*menu),
                 (QStringList{"    \u202Bامروز\u202C", "●  \u202B۷ روز اخیر\u202C",
                              "    \u202B۳۰ روز اخیر\u202C", "    \u202B۹۰ روز اخیر\u202C"}));
        QPushButton* button = f.find<QPushButton>("period_button");
        QCOMPARE(menu->pos(), button->mapToGlobal(button->rect().bottomLeft()));
        menu->close();
    }

    void choosing_a_period_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("title");
        QTest::newRow("today") << 1 << "امروز";
        QTest::newRow("30 days") << 30 << "۳۰ روز اخیر";
        QTest::newRow("90 days") << 90 << "۹۰ روز اخیر";
    }
    void choosing_a_period() {
        QFETCH(int, days);
        QFETCH(QString, title);
        Fixture f;
        f.script(report(QJsonObject()));
        f.show_and_load();
        f.choose_period(days);
        f.wait_for_refreshes(2);
        QCOMPARE(f.periods_asked(), (QStringList{"7", QString::number(days)}));
        QPushButton* button = f.find<QPushButton>("period_button");
        // The button carries the embedding marks around the title, while its tooltip and the
        // period label do not.
        QCOMPARE(button->text(), QChar(0x202B) + title + QChar(0x202C));
        QCOMPARE(button->toolTip(), QStringLiteral("بازه گزارش: ") + title);
        QCOMPARE(f.text("period_label"), QStringLiteral("گزارش ") + title);
    }

    void choosing_the_current_period_does_nothing() {
        Fixture f;
        f.script(report(QJsonObject()));
        f.show_and_load();
        f.choose_period(7);
        // A request that must not happen cannot be waited for, so the event loop runs for a while
        // to give an unwanted one time to arrive.
        spin_event_loop(200);
        QCOMPARE(f.refreshes(), 1);
        // The tooltip is still the general one, so choosing 7 days again was not treated as a
        // choice.
        QCOMPARE(f.find<QPushButton>("period_button")->toolTip(),
                 QStringLiteral("انتخاب بازه گزارش"));
    }

    void choosing_a_period_while_hidden_changes_only_the_titles() {
        Fixture f;
        f.script(report(QJsonObject()));
        // Works before the page is shown, since the button is clicked from code. The period is
        // kept, and the first showing asks for 30 days directly, without a request for 7.
        f.choose_period(30);
        spin_event_loop(200);
        QCOMPARE(f.server.request_count(), 0);
        QCOMPARE(f.text("period_label"), QStringLiteral("گزارش ۳۰ روز اخیر"));
        // The next showing asks for the new period.
        f.show_and_load();
        QCOMPARE(f.periods_asked(), QStringList{"30"});
    }

    // A new period while the old one's report is on its way: the old
    // figures never reach the page.
    void a_new_period_supersedes_a_running_refresh() {
        Fixture f;
        ScriptedReply week = ScriptedReply::json(report(QJsonObject{{"resolved", 7}}));
        // The slow first reply is still outstanding when the second period is chosen; that overlap
        // is what the test is about.
        week.delay_ms = 600;
        const ScriptedReply month = ScriptedReply::json(report(QJsonObject{{"resolved", 30}}));
        f.script(report(QJsonObject()));
        f.server.script("reports", std::vector{week, month});
        f.show();
        // The week's request must reach the server before the period changes; otherwise the
        // month's request would take the slow reply scripted for the week.
        QTRY_COMPARE(f.server.requests_for("reports").size(), size_t(1));
        QVERIFY(f.loading()->isVisible());
        f.choose_period(30);
        // The overtaken refresh still makes all its calls, so two are counted. After this wait
        // both tasks have ended, and only the month's figures may be on the page.
        f.wait_for_refreshes(2);
        QCOMPARE(f.periods_asked(), (QStringList{"7", "30"}));
        QCOMPARE(f.kpi("resolved_kpi"), QStringLiteral("30"));
        spin_event_loop(100);
        QCOMPARE(f.kpi("resolved_kpi"), QStringLiteral("30"));
    }

    // One refresh at a time; asks made meanwhile are dropped, not queued.
    void refreshes_are_dropped_while_one_runs() {
        Fixture f;
        f.script(report(QJsonObject()));
        ScriptedReply slow = ScriptedReply::json(report(QJsonObject()));
        slow.delay_ms = 300;
        f.server.script("reports", slow);
        f.show();
        // The loading bar shows that the first refresh is running, so the two asks below fall
        // inside it.
        QTRY_VERIFY(f.loading()->isVisible());
        QVERIFY(f.banner()->isHidden());
        f.page->refresh();
        f.page->refresh();
        f.wait_for_refreshes(1);
        spin_event_loop(100);
        QCOMPARE(f.refreshes(), 1);
    }

    void timer_runs_while_shown() {
        Fixture f;
        f.script(report(QJsonObject()));
        auto* timer = f.find<QTimer>("refresh_timer");
        f.show_and_load();
        QVERIFY(timer->isActive());
        // Cuts the two-minute interval so that several ticks fit into the test. The count is then
        // compared with >=, as ticks go on while it is read.
        timer->setInterval(50);
        QTRY_VERIFY_WITH_TIMEOUT(f.refreshes() >= 3, 5000);
        f.page->hide();
        QVERIFY(!timer->isActive());
        // A refresh under way at the moment of hiding may still add to the count, so the number is
        // read only once the tasks have ended.
        QTRY_COMPARE_WITH_TIMEOUT(active_task_count(), 0, 5000);
        const int asked = f.refreshes();
        spin_event_loop(200);
        QCOMPARE(f.refreshes(), asked);
        // Hidden, an explicit refresh is dropped too.
        f.page->refresh();
        spin_event_loop(50);
        QCOMPARE(f.refreshes(), asked);
    }

    void a_refresh_running_when_hidden_is_applied() {
        Fixture f;
        f.script(report(QJsonObject{{"resolved", 9}}));
        ScriptedReply slow = ScriptedReply::json(report(QJsonObject{{"resolved", 9}}));
        slow.delay_ms = 300;
        f.server.script("reports", slow);
        f.show();
        QTRY_VERIFY(f.loading()->isVisible());
        // Hiding stops new refreshes but does not cancel the one in progress; its figures must be
        // there when the operator comes back.
        f.page->hide();
        QTRY_COMPARE(f.kpi("resolved_kpi"), QStringLiteral("9"));
    }

    void demo_mode() {
        Fixture f(true);
        f.show();
        spin_event_loop(200);
        // An explicit refresh in demo mode is tested too: like showing the page, it must not reach
        // the server.
        f.page->refresh();
        QCOMPARE(f.server.request_count(), 0);
        QCOMPARE((QStringList{f.kpi("open_kpi"), f.kpi("unread_kpi"), f.kpi("assigned_kpi"),
                              f.kpi("resolved_kpi")}),
                 (QStringList{"36", "14", "28", "72"}));
        QCOMPARE((QStringList{f.trend("open_kpi"), f.trend("unread_kpi"), f.trend("assigned_kpi"),
                              f.trend("resolved_kpi")}),
                 (QStringList{"↓ 8%", "↑ 12%", "↓ 5%", "↑ 18%"}));
        // A rise is not good news for every figure: more unread messages are marked as danger,
        // even though the arrow points up.
        QCOMPARE(f.find<KpiCard>("unread_kpi")->findChild<QLabel*>("trend_label")->property("role"),
                 QVariant("danger"));
        QCOMPARE(f.text("response_value"), QStringLiteral("02h 18m"));
        QCOMPARE(f.text("response_trend"), QStringLiteral("↓ 10%"));
        QCOMPARE(f.text("resolution_value"), QStringLiteral("91%"));
        QCOMPARE(f.text("resolution_trend"), QStringLiteral("↑ 6%"));
        QCOMPARE(f.text("resolved_legend"), QStringLiteral("حل‌شده 91%"));
        QCOMPARE(f.text("open_legend"), QStringLiteral("باز 9%"));
        QCOMPARE(f.ring()->percent(), 91);
        const QJsonObject demo = DASHBOARD();
        // The labels are compared with the demo data, while the single values below are written
        // out, so changing the sample's figures means changing them here too.
        QCOMPARE(f.bars()->labels(), demo["days"].toVariant().toStringList());
        QCOMPARE(f.bars()->first().size(), 7);
        QCOMPARE(f.bars()->first().at(4), 114.0);
        QCOMPARE(f.bars()->second().at(0), 58.0);
        QCOMPARE(f.line()->labels(), demo["days"].toVariant().toStringList());
        QCOMPARE(f.line()->values().at(5), 1.8);
        // The sample is one week: its last day is today's, longer periods
        // have no data, and nothing is ever asked.
        f.choose_period(1);
        QCOMPARE(f.bars()->labels(), QStringList{demo["days"].toArray().last().toString()});
        QCOMPARE(f.bars()->first(), QList<double>{demo["inbound"].toArray().last().toDouble()});
        QCOMPARE(f.line()->values(),
                 QList<double>{demo["response_hours"].toArray().last().toDouble()});
        f.choose_period(90);
        QCOMPARE(f.text("period_label"), QStringLiteral("گزارش ۹۰ روز اخیر"));
        QVERIFY(f.bars()->labels().isEmpty());
        QCOMPARE(f.bars()->no_data(), NO_DATA);
        QCOMPARE(f.line()->no_data(), NO_DATA);
        // Returning to seven days brings the whole week back, so the shorter and longer views did
        // not cut down the sample.
        f.choose_period(7);
        QCOMPARE(f.bars()->labels(), demo["days"].toVariant().toStringList());
        spin_event_loop(100);
        QCOMPARE(f.server.request_count(), 0);
        QCOMPARE(f.table()->rowCount(), 1);
        QWidget* who = f.table()->cellWidget(0, 0);
        QCOMPARE(shown_text(who->findChild<QLabel*>()->text()),
                 QString::fromUtf8(DEMO_OPERATOR_PERSIAN_NAME));
        QVERIFY(who->findChild<Avatar*>()->online());
        QTRY_VERIFY(who->findChild<Avatar*>()->geometry().right() >= who->width() - 8 - 1);
        QCOMPARE(f.cell(0, 1), QStringLiteral("62"));
        QCOMPARE(f.cell(0, 2), QStringLiteral("01h 48m"));
        QCOMPARE(f.cell(0, 3), QStringLiteral("★  4.8"));
        QCOMPARE(f.table()->item(0, 3)->foreground().color(), QColor(SUCCESS_TEXT));
    }

    // Persian titles at the physical right edge, numbers left to right, the
    // period button at the left.
    void laid_out_for_a_persian_reader() {
        Fixture f(true);
        f.show();
        // Both helpers turn a widget's edge into page coordinates, so widgets with different
        // parents can be compared with the page's margins.
        const auto right_of = [&](QWidget* w) {
            return w->mapTo(f.page.get(), w->rect().topRight()).x();
        };
        const auto left_of = [&](QWidget* w) { return w->mapTo(f.page.get(), QPoint()).x(); };
        QLabel* title = nullptr;
        for (QLabel* l : f.page->findChildren<QLabel*>()) {
            if (shown_text(l->text()) == QStringLiteral("داشبورد")) {
                title = l;
            }
        }
        QVERIFY(title);
        QCOMPARE(title->layoutDirection(), Qt::RightToLeft);
        // The margin is 24 pixels. rect().topRight() is the last pixel inside the widget, so a
        // title that touches the margin is already one short, and the 2 leaves one more for
        // rounding.
        QVERIFY(right_of(title) >= f.page->width() - 24 - 2);
        QVERIFY(left_of(f.find<QPushButton>("period_button")) <= 24 + 1);
        QVERIFY(right_of(f.find<QLabel>("period_label")) >= f.page->width() - 24 - 2);
        // The first key figure stands at the right.
        QVERIFY(left_of(f.find<KpiCard>("open_kpi")) > left_of(f.find<KpiCard>("resolved_kpi")));
        QLabel* value = f.find<KpiCard>("open_kpi")->findChild<QLabel*>("value_label");
        QCOMPARE(value->layoutDirection(), Qt::LeftToRight);
        QVERIFY(value->alignment() & Qt::AlignRight);
        // Without AlignAbsolute, Qt mirrors AlignRight in a right-to-left layout, and the number
        // would move to the left.
        QVERIFY(value->alignment() & Qt::AlignAbsolute);
        QCOMPARE(f.table()->layoutDirection(), Qt::RightToLeft);
        // The operator column is the rightmost.
        QVERIFY(f.table()->columnViewportPosition(0) > f.table()->columnViewportPosition(3));
    }
};

QTEST_MAIN(DashboardPageTest)
#include "test_dashboard_page.moc"
