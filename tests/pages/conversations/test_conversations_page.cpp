// The inbox page against the scripted server, and in demo mode.

#include "app/api/mobile_api_client.h"
#include "app/data/demo/demo_data.h"
#include "app/models/conversation_list_model.h"
#include "app/pages/conversations/conversation_list_view.h"
#include "app/pages/conversations/conversation_row.h"
#include "app/pages/conversations/conversation_row_delegate.h"
#include "app/pages/conversations/conversations_page.h"
#include "app/pages/conversations/notification_button.h"
#include "app/state/app_state.h"
#include "app/styles/palette.h"
#include "app/utils/plain_text.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/plain_tooltip.h"
#include "support/ink.h"
#include "support/isolation.h"
#include "support/model_check.h"
#include "support/page_look.h"
#include "support/screenshots.h"
#include "support/scripted_server.h"
#include "support/stdout_capture.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

// Runs a ConversationsPage against a local server with scripted replies and checks the requests it
// sends, the rows in its model and the pixels it paints. Tests build their own Fixture, which
// signs in and creates the page; replies are scripted before show(), because showing the page
// starts its first load. From there a test refreshes, clicks or types, then calls wait_for_loads
// with the total number of requests expected so far, which also lets the running load finish so
// that the next one is not dropped. Polling is set to ten minutes unless a test shortens it, which
// keeps those totals exact.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// The fields follow from the id: record(2) is "#C-10002" on the web channel, "Visitor 2" with
// "message 2", while odd ids come from WhatsApp. There is no priority, bot or online field and no
// updated_at; tests that need them insert them.
QJsonObject record(int id, const QString& name = QString(), int unread = 0) {
    QJsonObject row{{"id", id},
                    {"ticket_id", QStringLiteral("#C-%1").arg(10000 + id)},
                    {"channel", id % 2 ? "whatsapp" : "web"},
                    {"visitor_name", name.isEmpty() ? QStringLiteral("Visitor %1").arg(id) : name},
                    {"visitor_phone", "+98 912 000 0000"},
                    {"last_body", QStringLiteral("message %1").arg(id)},
                    {"last_message_at", "2025-05-15 09:00:00"},
                    {"assigned_name", "Sara Ahmadi"},
                    {"inbox_title", "Support FA"},
                    {"unread", unread}};
    return row;
}

// Ids run on from first_id: records(50, 101) gives 101 to 150, and a count of 0 gives an empty
// list.
QJsonArray records(int count, int first_id = 1) {
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(record(first_id + i));
    }
    return list;
}

// Without a `now` the key is left out altogether rather than sent empty. The delay keeps the reply
// back, so that a test can look at the page while its load is running.
ScriptedReply reply(const QJsonArray& rows, const QString& now = QString(), int delay_ms = 0) {
    QJsonObject body{{"ok", true}, {"conversations", rows}};
    if (!now.isEmpty()) {
        body.insert("now", now);
    }
    ScriptedReply r = ScriptedReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
    r.delay_ms = delay_ms;
    return r;
}

// An inbox of `total` conversations that the server hands out by page, as
// the service does; the second page can be made to take its time.
struct PagedInbox {
    // Set before show_paged installs the handler and left alone afterwards, so it needs no atomic.
    int total = 66;
    // This and `counts` are atomic because tests change them while the handler is installed and
    // may be answering a request.
    std::atomic<int> page_two_delay_ms = 0;
    std::atomic<bool> counts = false;

    // Answers from the page and per_page of the request itself, so the reply fits whatever the
    // page asks for and in whatever order. Other actions get no answer from here.
    std::optional<ScriptedReply> answer(const RecordedRequest& request) const {
        if (request.action() != "conversations") {
            return std::nullopt;
        }
        const int page = request.query_value("page").toInt();
        const int per_page = request.query_value("per_page").toInt();
        // With 66 conversations and 50 to a page, page 1 starts at 0, has 50 rows and more to come
        // (50 < 66). Page 2 starts at 50, has 16 rows and is the last (66 < 66 is false).
        const int first = (page - 1) * per_page;
        // The clamp gives an empty list past the end: page 3 would start at 100, and 66 - 100
        // becomes 0 rows.
        const int count = std::clamp(total - first, 0, per_page);
        QJsonObject body{{"ok", true},
                         {"conversations", records(count, first + 1)},
                         {"has_more", first + count < total}};
        if (counts) {
            // "none" and "unanswered" left out; a count in Persian digits.
            body.insert("counts", QJsonObject{{"all", total}, {"me", 4}, {"unread", "۱۲"}});
        }
        ScriptedReply r = ScriptedReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
        // Only the second page waits, so the first rows appear at once and the loading row stays
        // long enough to be seen.
        r.delay_ms = page == 2 ? page_two_delay_ms.load() : 0;
        return r;
    }
};

// An aggregate with defaults, so a test names only what it changes, as in Fixture f({.poll_ms =
// 40}).
struct Options {
    bool demo = false;
    // Ten minutes, so that no timed poll adds to the load counts the tests compare exactly.
    int poll_ms = 600000;
    QJsonObject permissions = {{"conversations", true}};
};

// Order of the members matters: the page is built on the client and the state, so it is declared
// after them and destroyed before them.
struct Fixture {
    IsolatedEnvironment env;
    ScriptedServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    AppState state;
    std::unique_ptr<ConversationsPage> page;

    // Everything the page reads is ready before it is built: the server's addresses in the config,
    // the client made from that config, and the signed-in state. No load goes out yet; that waits
    // for show().
    explicit Fixture(Options options = {}) {
        config.api_base_url = server.api_url();
        // Relative picture addresses are resolved against this one, so they lead to the scripted
        // server as well.
        config.site_base_url = server.origin() + QStringLiteral("/");
        config.request_timeout_seconds = 5;
        config.conversation_poll_ms = options.poll_ms;
        config.demo_mode = options.demo;
        api = std::make_unique<MobileApiClient>(config, QStringLiteral("session-token"));
        QJsonObject login = options.demo
                                ? DEMO_LOGIN_PAYLOAD()
                                : QJsonObject{{"ok", true},
                                              {"token", "session-token"},
                                              {"user", QJsonObject{{"id", 17},
                                                                   {"name", "Nima Farahani"},
                                                                   {"status", "online"}}},
                                              {"workspace", QJsonObject{{"id", 3}}},
                                              {"total_unread", 4}};
        // Replaces the permissions of either login, the demo one included.
        login.insert("permissions", options.permissions);
        state.apply_login(login);
        page = std::make_unique<ConversationsPage>(*api, state);
        check_models(page.get());
        // A fixed size, since the scroll ranges and card positions in the tests depend on it.
        page->resize(1200, 900);
    }

    ~Fixture() {
        // The page goes first so that it starts no more loads; the server and the client must stay
        // until the running tasks have ended, and as members they are destroyed only after this
        // body.
        page.reset();
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }

    void show() {
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    }

    // Shows the page on `inbox` (which outlives the server) and waits for
    // its first load.
    void show_paged(const PagedInbox& inbox) {
        // The handler keeps a reference to the inbox, not a copy, so a test can change its delay
        // or counts between loads.
        server.set_handler([&inbox](const RecordedRequest& r) { return inbox.answer(r); });
        show();
        // The first load may already be under way when show() returns, so the count is waited for,
        // not read.
        wait_for_loads(1);
    }

    ConversationListView* list() const {
        return page->findChild<ConversationListView*>("conversationList");
    }
    const ConversationListModel* model() const {
        return qobject_cast<const ConversationListModel*>(list()->model());
    }
    QLabel* banner() const { return page->findChild<QLabel*>("errorBanner"); }
    QLabel* empty_text() const { return page->findChild<QLabel*>("emptyText"); }
    QLineEdit* search() const { return page->findChild<QLineEdit*>("conversationSearch"); }

    std::vector<RecordedRequest> loads() const {
        // Only the conversation requests; fetching a picture does not count as a load.
        return server.requests_for(QStringLiteral("conversations"));
    }
    int load_count() const { return int(loads().size()); }
    QList<int> ids() const {
        QList<int> ids;
        // Goes by conversation_count, not rowCount, because the loading row at the end has no
        // record of its own.
        for (int i = 0; i < model()->conversation_count(); ++i) {
            ids << model()->record(i).value("id").toInt();
        }
        return ids;
    }
    // Waits until `n` loads have gone out and the last one has been shown.
    void wait_for_loads(int n) {
        // The total since the fixture was built, compared exactly: one request too many fails the
        // test just as a missing one does.
        QTRY_COMPARE(load_count(), n);
        // A request that has reached the server is not yet a reply on screen; the idle check
        // covers the way back.
        QTRY_VERIFY(active_task_count() == 0);
    }

    // The card of a row in viewport coordinates, and its parts.
    QRect card(int row) const {
        // visualRect moves with scrolling, so the result holds only until the list is scrolled or
        // its rows change.
        return ConversationRowDelegate::card_rect(list()->visualRect(model()->index(row)), row);
    }
    // Computes the layout anew from the row's content, the card's width and the list's font. The
    // rectangles count from the card's top left corner, so they need shifting by card(row) before
    // use on a viewport picture.
    ConversationRow::Geometry parts(int row) const {
        return ConversationRow::layout(model()->content(row), card(row).width(),
                                       ConversationRow::Fonts::from(list()->font()));
    }
    QImage rendered() const { return list()->viewport()->grab().toImage(); }
    // Takes viewport coordinates as image pixels, which fits a device pixel ratio of 1.
    QColor colour_at(const QImage& image, int row, QPoint in_card) const {
        return image.pixelColor(card(row).topLeft() + in_card);
    }
};

} // namespace

class ConversationsPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { use_application_look(); }

    void a_load_asks_for_the_first_fifty_of_every_status() {
        Fixture f;
        f.server.script("conversations", reply(records(3)));
        f.show();
        f.wait_for_loads(1);
        // A copy, because loads() returns a temporary vector that is gone after this statement.
        const RecordedRequest load = f.loads().front();
        QCOMPARE(load.query_value("status"), "all");
        QCOMPARE(load.query_value("assigned"), "all");
        QCOMPARE(load.query_value("filter"), "all");
        QCOMPARE(load.query_value("page"), "1");
        QCOMPARE(load.query_value("per_page"), "50");
        // Null, not just empty: with no search text the request has no q at all.
        QVERIFY(load.query_value("q").isNull());
        QCOMPARE(f.ids(), (QList<int>{1, 2, 3}));
        QVERIFY(f.banner()->isHidden());
        QVERIFY(f.empty_text()->isHidden());
    }

    // Each tab changes one of two parameters and leaves the other at "all": "me" and "none" set
    // `assigned`, "unanswered" and "unread" set `filter`.
    void tabs_choose_the_filters_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("assigned");
        QTest::addColumn<QString>("filter");
        QTest::newRow("all") << "all"
                             << "all"
                             << "all";
        QTest::newRow("me") << "me"
                            << "me"
                            << "all";
        QTest::newRow("none") << "none"
                              << "none"
                              << "all";
        QTest::newRow("unanswered") << "unanswered"
                                    << "all"
                                    << "unanswered";
        QTest::newRow("unread") << "unread"
                                << "all"
                                << "unread";
    }
    void tabs_choose_the_filters() {
        QFETCH(QString, tab);
        Fixture f;
        f.server.script("conversations", reply(records(2)));
        f.show();
        f.wait_for_loads(1);
        auto* button = f.page->findChild<QPushButton*>("tab_" + tab);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        // Two loads also for the "all" row, whose tab was selected from the start: clicking it
        // reloads all the same.
        f.wait_for_loads(2);
        QVERIFY(button->isChecked());
        // QTEST compares with the data row's column of that name.
        QTEST(f.loads().back().query_value("assigned"), "assigned");
        QTEST(f.loads().back().query_value("filter"), "filter");
        // The selected tab reloads when clicked again.
        QTest::mouseClick(button, Qt::LeftButton);
        f.wait_for_loads(3);
        QTEST(f.loads().back().query_value("assigned"), "assigned");
    }

    void the_empty_list_text_stands_70_px_below_the_top() {
        Fixture f;
        // The first reply has rows, so the text is seen to be hidden before the empty second one
        // brings it out.
        f.server.script("conversations", std::vector{reply(records(2)), reply({})});
        f.show();
        f.wait_for_loads(1);
        QVERIFY(f.empty_text()->isHidden());
        f.page->refresh();
        f.wait_for_loads(2);
        QTRY_VERIFY(f.empty_text()->isVisible());
        QCOMPARE(f.model()->rowCount(), 0);
        QCOMPARE(shown_text(f.empty_text()->text()), "گفتگویی با این فیلتر پیدا نشد.");
        // y() counts from the top of the label's parent, so the text starts at 82: 12 px of margin
        // and the 70 below it.
        QCOMPARE(f.empty_text()->y(), 12 + 70);
        QCOMPARE(f.empty_text()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QCOMPARE(f.empty_text()->property("role").toString(), "muted");
    }

    // The first record is printed when the first conversation is another
    // one or has been updated, not at every poll that brings it again.
    void the_first_record_is_printed_when_it_changes() {
        // Only the first row varies between the steps; the second stays the same record, so
        // whatever is printed comes from the first.
        const auto first = [](int id, const QString& updated, const QString& body) {
            QJsonObject row = record(id);
            row.insert("updated_at", updated);
            row.insert("last_body", body);
            return QJsonArray{row, record(9)};
        };
        struct Step {
            QJsonArray rows;
            QString printed; // the record line, or nothing
        };
        // One entry per load, in order. They show that a conversation is known by its id and
        // updated_at together, that an empty list is announced once, and that the same
        // conversation is printed again after an empty list, even though it was the last one
        // printed before it.
        const std::vector<Step> steps{
            {first(1, "2025-05-15 09:00:00", "hello"), "\"id\":1,"},
            {first(1, "2025-05-15 09:00:00", "hello"), {}},
            // Another field alone is the same conversation.
            {first(1, "2025-05-15 09:00:00", "edited"), {}},
            {first(1, "2025-05-15 09:05:00", "hello"), "\"updated_at\":\"2025-05-15 09:05:00\""},
            {first(2, "2025-05-15 09:05:00", "hello"), "\"id\":2,"},
            {{}, "EMPTY"},
            {{}, {}},
            {first(2, "2025-05-15 09:05:00", "hello"), "\"id\":2,"},
        };
        std::vector<ScriptedReply> replies;
        for (const Step& step : steps) {
            replies.push_back(reply(step.rows));
        }
        Fixture f;
        f.server.script("conversations", replies);
        // Must stand before show(), as the first load already prints.
        StdoutCapture out;
        f.show();
        // text() returns all that was captured so far; `seen` marks how much of it earlier steps
        // have looked at, so each step judges its own output only.
        qsizetype seen = 0;
        for (size_t i = 0; i < steps.size(); ++i) {
            if (i > 0) {
                f.page->refresh();
            }
            f.wait_for_loads(int(i) + 1);
            const QString printed = out.text().mid(seen);
            seen += printed.size();
            const QString head = "FIRST CONVERSATION FROM API:\n";
            if (steps[i].printed.isEmpty()) {
                QVERIFY2(!printed.contains(head), qPrintable(QString::number(i) + printed));
                continue;
            }
            // Exactly one heading, so a record printed twice in one load fails as well.
            QCOMPARE(printed.count(head), 1);
            // Takes the line after the heading: everything from there up to the next line break.
            const QString line =
                printed.mid(printed.indexOf(head) + head.size()).section('\n', 0, 0);
            QVERIFY2(line.contains(steps[i].printed), qPrintable(QString::number(i) + line));
        }
    }

    void a_row_opens_its_conversation() {
        Fixture f;
        // The second argument is the reply's `now`, which must come out as server_now in the
        // opened record below.
        f.server.script("conversations", reply(records(3), "2025-05-15 10:00:00"));
        f.show();
        f.wait_for_loads(1);
        QSignalSpy opened(f.page.get(), &ConversationsPage::open_conversation);
        QWidget* viewport = f.list()->viewport();
        // Takes the signal out of the spy, so that each check sees only what its own action caused
        // and an empty spy means nothing was opened.
        auto opened_id = [&] {
            return opened.takeFirst().at(0).toJsonObject().value("id").toInt();
        };

        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.card(1).center());
        QCOMPARE(opened.size(), 1);
        // Looks without taking; opened_id() below removes this same signal.
        const QJsonObject first = opened.first().at(0).toJsonObject();
        QCOMPARE(first.value("server_now").toString(), "2025-05-15 10:00:00");
        QCOMPARE(first.value("visitor_name").toString(), "Visitor 2");
        QCOMPARE(opened_id(), 2);

        // Pressed on a row and let go elsewhere still counts, as the kit's frames do.
        QTest::mousePress(viewport, Qt::LeftButton, {}, f.card(2).center());
        // Two pixels from the left lies outside the cards, which start at 4, so the release hits
        // no row.
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(2, viewport->height() - 2));
        QCOMPARE(opened_id(), 3);
        // Only the left button opens a conversation.
        QTest::mouseClick(viewport, Qt::RightButton, {}, f.card(0).center());
        QVERIFY(opened.isEmpty());

        f.list()->setFocus();
        // The keys act on the current row, so one is chosen first; opening it with each key leaves
        // it current, hence id 1 three times.
        f.list()->setCurrentIndex(f.model()->index(0));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            QTest::keyClick(f.list(), key);
            QCOMPARE(opened_id(), 1);
        }
        // Down makes the second row current without opening it: the only signal afterwards is the
        // one from Return, with id 2.
        QTest::keyClick(f.list(), Qt::Key_Down);
        QTest::keyClick(f.list(), Qt::Key_Return);
        QCOMPARE(opened_id(), 2);
        QTest::keyClick(f.list(), Qt::Key_A);
        QVERIFY(opened.isEmpty());
    }

    void keyboard_focus_and_scroll_survive_polls() {
        Fixture f;
        QJsonArray changed = records(50);
        // Index 20 is the conversation with id 21; it keeps its id and changes name and unread
        // count, so the model must update the row in place.
        changed[20] = record(21, "Renamed", 3);
        f.server.script("conversations",
                        std::vector{reply(records(50)), reply(changed), reply(records(50, 101)),
                                    reply(records(5, 201))});
        f.show();
        f.wait_for_loads(1);
        QScrollBar* scroll = f.list()->verticalScrollBar();
        f.list()->setFocus();
        // Before the scroll value is set, because making a row current can itself scroll the list.
        f.list()->setCurrentIndex(f.model()->index(18));
        scroll->setValue(2000);

        f.page->refresh();
        f.wait_for_loads(2);
        QCOMPARE(shown_text(f.model()->content(20).title), "Renamed");
        QCOMPARE(scroll->value(), 2000);
        // The current row stays where it was, although a row two places below it has changed.
        QCOMPARE(f.list()->currentIndex().row(), 18);

        // All new rows (a tab switch) keep the scroll position too...
        f.page->refresh();
        f.wait_for_loads(3);
        // None of the earlier ids is left, so the scroll position cannot have been kept by finding
        // an old row again.
        QCOMPARE(f.model()->record(0).value("id").toInt(), 101);
        QCOMPARE(scroll->value(), 2000);
        // ... as far as the new rows reach.
        f.page->refresh();
        f.wait_for_loads(4);
        QCOMPARE(f.model()->rowCount(), 5);
        // Five rows do not reach down to 2000, so the scroll bar stops at its new maximum.
        QCOMPARE(scroll->value(), scroll->maximum());
    }

    void a_tick_during_a_load_sends_nothing() {
        Fixture f({.poll_ms = 40});
        // The first reply is held back for 500 ms, which keeps the load running through the 300 ms
        // wait below.
        f.server.script("conversations",
                        std::vector{reply(records(2), {}, 500), reply(records(2))});
        f.show();
        QTRY_COMPARE(f.load_count(), 1);
        // A refresh asked for by hand is dropped during a load just as a tick is.
        f.page->refresh();
        spin_event_loop(300); // several ticks meet the running load
        // At 40 ms a tick, about seven have passed by now, and the count still stands at the first
        // load.
        QCOMPARE(f.load_count(), 1);
        QTRY_VERIFY(f.load_count() >= 2); // and the ticks after it go out again
    }

    void showing_and_hiding_start_and_stop_polling() {
        Fixture f({.poll_ms = 40});
        f.server.script("conversations", reply(records(1)));
        f.show();
        // A second load without any refresh proves that the timer is running.
        QTRY_VERIFY(f.load_count() >= 2);
        f.page->hide();
        // The count is taken only when idle, so that a load under way when the page was hidden is
        // not mistaken for a new one.
        QTRY_VERIFY(active_task_count() == 0);
        const int hidden_at = f.load_count();
        spin_event_loop(200);
        // Hidden, the page ignores a direct refresh too, not only its timer.
        f.page->refresh();
        QCOMPARE(f.load_count(), hidden_at);
        f.page->show();
        QTRY_VERIFY(f.load_count() > hidden_at);
    }

    void searching() {
        Fixture f;
        f.server.script("conversations", reply(records(1)));
        f.show();
        f.wait_for_loads(1);
        auto* button = f.page->findChild<IconButton*>("searchButton");
        QLineEdit* field = f.search();
        QVERIFY(field->isHidden());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(field->isVisible());
        // The focus may follow a little after the field appears, so it is waited for.
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(shown_text(field->placeholderText()), "جستجو بر اساس نام، شماره تلفن یا ایمیل...");

        // Typing reloads nothing by itself, Return does.
        int before = f.load_count();
        // The blanks around the word are there to be trimmed: the request below must ask for
        // "sara".
        QTest::keyClicks(field, "  sara ");
        spin_event_loop(100);
        // 100 ms pass without a load, so a delayed search started by typing would show up here.
        QCOMPARE(f.load_count(), before);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(f.load_count(), before + 1);
        QCOMPARE(f.loads().back().query_value("q"), "sara");

        // The clear button reloads at once, without the text.
        QTRY_VERIFY(active_task_count() == 0);
        before = f.load_count();
        // The line edit's own clear button, found as its one child of this type; it becomes
        // visible once there is text.
        auto* clear = field->findChild<QToolButton*>();
        QTRY_VERIFY(clear->isVisible());
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(field->text(), QString());
        QTRY_COMPARE(f.load_count(), before + 1);
        // An emptied search leaves q out of the request instead of sending it empty.
        QVERIFY(f.loads().back().query_value("q").isNull());

        QTest::keyClicks(field, "0912");
        QTRY_VERIFY(active_task_count() == 0);
        // Hiding the field empties it, and that reloads.
        QTRY_VERIFY(active_task_count() == 0);
        // Counted after the wait, so that the one load expected below is the one hiding the field
        // causes.
        before = f.load_count();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(field->isHidden());
        QCOMPARE(field->text(), QString());
        QTRY_COMPARE(f.load_count(), before + 1);
        QVERIFY(f.loads().back().query_value("q").isNull());
    }

    // Typed text waits for no Return: the next tick sends it.
    void the_next_tick_uses_the_typed_text() {
        Fixture f({.poll_ms = 200});
        f.server.script("conversations", reply(records(1)));
        f.show();
        // At least one load must exist before back() is called on the list below, which would be
        // undefined on an empty one.
        QTRY_VERIFY(f.load_count() >= 1);
        QTest::mouseClick(f.page->findChild<IconButton*>("searchButton"), Qt::LeftButton);
        QTest::keyClicks(f.search(), "0912");
        // Looks at the newest request at each try, so it does not matter how many ticks go by
        // before one carries the text.
        QTRY_COMPARE(f.loads().back().query_value("q"), "0912");
        // Hidden again, the field is empty and so are the next ticks' searches.
        QTest::mouseClick(f.page->findChild<IconButton*>("searchButton"), Qt::LeftButton);
        QTRY_VERIFY(f.loads().back().query_value("q").isNull());
    }

    void failures_show_in_the_banner_and_the_rows_stay_data() {
        // The reply itself is a column, which QFETCH can read because ScriptedReply is declared a
        // metatype at the top.
        QTest::addColumn<ScriptedReply>("broken");
        QTest::addColumn<QString>("banner");
        // The markup in the error must reach the operator letter for letter; the banner text
        // expected is the same string with its tags. The other two cases get messages of the
        // application's own, as their replies contain none.
        QTest::newRow("server error")
            << ScriptedReply::json(R"({"ok": false, "error": "<b>پایگاه داده</b> در دسترس نیست"})",
                                   500)
            << "<b>پایگاه داده</b> در دسترس نیست";
        QTest::newRow("reply is not an object")
            << ScriptedReply::json("[1, 2]") << "ساختار پاسخ سرور نامعتبر است.";
        QTest::newRow("list is not a list")
            << ScriptedReply::json(R"({"ok": true, "conversations": "oops"})")
            << "پاسخ دریافتی گفتگوها نامعتبر است.";
    }
    void failures_show_in_the_banner_and_the_rows_stay() {
        QFETCH(ScriptedReply, broken);
        Fixture f;
        // Good, broken, good: the rows of the first must outlive the second, and the third must
        // replace them.
        f.server.script("conversations", std::vector{reply(records(3)), broken, reply(records(1))});
        f.show();
        f.wait_for_loads(1);
        f.page->refresh();
        f.wait_for_loads(2);
        QTRY_VERIFY(f.banner()->isVisible());
        QTEST(shown_text(f.banner()->text()), "banner");
        // Plain text, or Qt's automatic detection would turn the <b> of the first case into bold
        // letters.
        QCOMPARE(f.banner()->textFormat(), Qt::PlainText);
        QCOMPARE(f.ids(), (QList<int>{1, 2, 3}));
        // The next good load takes the banner away.
        f.page->refresh();
        f.wait_for_loads(3);
        QVERIFY(f.banner()->isHidden());
        QCOMPARE(f.ids(), QList<int>{1});
    }

    void an_authentication_failure_ends_the_session() {
        Fixture f;
        f.server.script(
            "conversations",
            ScriptedReply::json(
                R"({"ok": false, "error": "نشست منقضی شد", "code": "token_expired"})", 401));
        // Connected before show(), since the very first load is the one that fails.
        QSignalSpy expired(f.page.get(), &ConversationsPage::auth_failed);
        f.show();
        QTRY_COMPARE(expired.size(), 1);
        // The signal carries the server's own message, and the banner stays out of it, unlike with
        // other failures.
        QCOMPARE(expired.first().at(0).toString(), "نشست منقضی شد");
        QVERIFY(f.banner()->isHidden());
    }

    void without_the_permission_nothing_is_asked() {
        // No reply is scripted, as no request may go out.
        Fixture f({.poll_ms = 40, .permissions = {{"conversations", false}}});
        f.show();
        QVERIFY(f.banner()->isVisible());
        QCOMPARE(shown_text(f.banner()->text()),
                 "حساب اپراتور شما دسترسی مشاهده گفتگوها را ندارد.");
        spin_event_loop(200);
        // Five ticks of 40 ms have fitted into the wait, so neither the first load nor the polling
        // gets past the missing permission.
        QCOMPARE(f.load_count(), 0);

        // Only an explicit false refuses: a permission list that does not mention conversations
        // still lets the page load.
        Fixture missing({.permissions = {{"live", true}}});
        missing.server.script("conversations", reply(records(1)));
        missing.show();
        missing.wait_for_loads(1);
    }

    void the_bell() {
        Fixture f;
        f.server.script("conversations", reply({}));
        f.show();
        auto* bell = f.page->findChild<NotificationButton*>("notificationButton");
        auto* badge = bell->findChild<Badge*>("notificationBadge");
        QCOMPARE(bell->size(), QSize(44, 42));
        QVERIFY(badge->isVisible());
        // From total_unread in the login, as the empty inbox itself has no unread message to
        // count.
        QCOMPARE(badge->text(), "4"); // the sign-in total
        // For this short count the badge ends one pixel inside the bell's 44: a badge 18 px wide
        // would stand at 44 - 18 - 1 = 25, which is above the lower bound of 20.
        QCOMPARE(badge->pos(), QPoint(std::max(20, 44 - badge->width() - 1), 0));
        // The state alone moves the badge; no load is needed in between.
        f.state.set_unread(12);
        QCOMPARE(badge->text(), "12");
        // Longer counts move left over the icon rather than being cut at
        // the bell's edge.
        for (const qint64 count : {12, 123, 1234}) {
            bell->set_count(count);
            QCOMPARE(badge->text(), QString::number(count));
            QVERIFY2(bell->rect().contains(badge->geometry()), qPrintable(badge->text()));
        }
        // A negative count is taken as 0, and at 0 the badge hides.
        bell->set_count(-5);
        QCOMPARE(badge->text(), "0");
        QVERIFY(badge->isHidden());
        QSignalSpy clicked(f.page.get(), &ConversationsPage::notification_clicked);
        // The click lands on the icon button within the bell and has to come out as the page's own
        // signal.
        QTest::mouseClick(bell->findChild<IconButton*>(), Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
    }

    void the_operator_avatar_follows_the_session() {
        Fixture f;
        // The picture is answered, so no download is still open when the
        // test ends (Qt's network objects would outlive it).
        ScriptedReply picture;
        {
            // A small PNG made in memory, so the test needs no picture file.
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            // The buffer writes straight into the reply's body; the inner block ends its life
            // before the reply is handed to the server.
            QBuffer buffer(&picture.body);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        picture.content_type = "image/png";
        // Served before the second login below names this address, so the download finds it.
        f.server.serve_path("/me.png", picture);
        auto* avatar = f.page->findChild<Avatar*>("operatorAvatar");
        QCOMPARE(avatar->avatar_size(), 40);
        QCOMPARE(avatar->name(), "Nima Farahani");
        QVERIFY(avatar->online());
        // This login has no name, and the avatar must fall back to the general word for operator
        // instead of keeping the name from the first one. The page is not shown in this test: the
        // avatar follows the state without a load.
        f.state.apply_login(QJsonObject{
            {"ok", true},
            {"token", "t"},
            {"user", QJsonObject{{"id", 17}, {"status", "offline"}, {"avatar", "/me.png"}}}});
        QCOMPARE(shown_text(avatar->name()), "اپراتور");
        QVERIFY(!avatar->online());
        // The address in the login is relative and is completed with the site's base address.
        QCOMPARE(avatar->image_url(), f.server.origin() + "/me.png");

        // A status change alone (the sidebar's or the settings page's menu).
        f.state.set_status(QStringLiteral("online"));
        QVERIFY(avatar->online());
        f.state.set_status(QStringLiteral("offline"));
        QVERIFY(!avatar->online());
        // Changing the status touches the dot only and leaves the picture's address alone.
        QCOMPARE(avatar->image_url(), f.server.origin() + "/me.png");
        QTRY_VERIFY(avatar->has_picture());
    }

    // Counts, badges and dots as they are painted.
    void rows_are_painted_from_their_records() {
        Fixture f;
        QJsonObject soft = record(1, "سارا کریمی", 3);
        // The two rows differ in bot_active, 1 and 2, which gives the bot badge two different
        // backgrounds.
        soft.insert("bot_active", 1);
        // Upper case on purpose: the priority is recognised in any case, while the unknown
        // "someday" below gives no dot.
        soft.insert("priority", "HIGH");
        soft.insert("visitor_online", true);
        QJsonObject amber = record(2, "John Smith");
        amber.insert("bot_active", 2);
        amber.insert("priority", "someday");
        f.server.script("conversations", reply(QJsonArray{soft, amber}));
        f.show();
        f.wait_for_loads(1);
        const QImage image = f.rendered();
        const ConversationRow::Geometry first = f.parts(0);
        const ConversationRow::Geometry second = f.parts(1);
        // Three pixels in from the left edge, at half height: inside the badge's fill but clear of
        // the text in its middle.
        auto at_left_middle = [](const QRect& r) { return QPoint(r.left() + 3, r.center().y()); };
        QCOMPARE(f.colour_at(image, 0, at_left_middle(first.unread)), QColor(DANGER_TEXT));
        QCOMPARE(f.colour_at(image, 0, at_left_middle(first.bot)), QColor("#EAF1FF"));
        QCOMPARE(f.colour_at(image, 0, first.priority_dot.center()), QColor(DANGER));
        QCOMPARE(f.colour_at(image, 0, first.online.center()), QColor(SUCCESS));
        QVERIFY(second.unread.isEmpty());
        // The second row has no badge box of its own, so the place where the first row has its
        // badge is checked and must show the bare card.
        QCOMPARE(f.colour_at(image, 1, at_left_middle(first.unread)), QColor(SURFACE));
        QCOMPARE(f.colour_at(image, 1, at_left_middle(second.bot)), QColor("#FEF3C7"));
        QVERIFY(second.priority_dot.isEmpty());
        QCOMPARE(f.colour_at(image, 1, first.priority_dot.center()), QColor(SURFACE));
        // An offline visitor's row still has a box for the dot, unlike unread and priority, but
        // nothing is painted in it.
        QCOMPARE(f.colour_at(image, 1, second.online.center()), QColor(SURFACE));
        // Under the pointer a card takes its hover colours.
        const QPoint inside(f.card(1).width() / 2, 3);
        QCOMPARE(f.colour_at(image, 1, inside), QColor(SURFACE));
        QTest::mouseMove(f.list()->viewport(), f.card(1).topLeft() + inside);
        // Hovering repaints later through the event loop, so a new picture is taken at each try.
        QTRY_COMPARE(f.colour_at(f.rendered(), 1, inside), QColor("#FBFDFF"));
        // At height 0 the point lies on the card's border, which has a hover colour of its own; 3
        // px further down it is the surface.
        QCOMPARE(f.colour_at(f.rendered(), 1, QPoint(inside.x(), 0)), QColor("#C9D8F4"));
        QCOMPARE(f.colour_at(f.rendered(), 0, inside), QColor(SURFACE));
        // Reached with the keyboard, the current card shows a focus frame.
        QCOMPARE(f.colour_at(f.rendered(), 0, QPoint(inside.x(), 0)), QColor(BORDER));
        // Keyboard focus needs an active window; an inactive one would not get it however often
        // Tab is pressed.
        f.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.page.get()));
        // Tab goes to whichever widget has the focus, or to the page when none has it yet. Twelve
        // steps are a bound, so a list that cannot be reached ends in a failure and not in an
        // endless loop.
        for (int i = 0; i < 12 && !f.list()->hasFocus(); ++i) {
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : f.page.get(), Qt::Key_Tab);
        }
        QVERIFY(f.list()->hasFocus());
        // Nothing has made a row current before, so arriving by Tab must choose the first one
        // itself.
        QTRY_COMPARE(f.list()->currentIndex().row(), 0);
        QTRY_COMPARE(f.colour_at(f.rendered(), 0, QPoint(inside.x(), 0)), QColor(PRIMARY));
        QCOMPARE(f.card(0).height(), ConversationRow::ROW_HEIGHT);
        QCOMPARE(f.card(0).top(), 12);
        QCOMPARE(f.card(1).top() - f.card(0).bottom() - 1, 9);
        QCOMPARE(f.card(0).left(), 4);
        // right() is the last column inside the card, so width - 5 leaves four free columns, the
        // same as on the left: in a viewport 1000 wide the card ends at 995 and 996 to 999 stay
        // empty.
        QCOMPARE(f.card(0).right(), f.list()->viewport()->width() - 5);
    }

    // Markup, references, direction controls and a name of 5000 characters
    // stay text, cut to their box, and the tooltip holds the whole name.
    void hostile_server_text_stays_in_its_box() {
        Fixture f;
        const QString name =
            "<img src=x> &lt;b&gt;\n\u202Egnol " + QString("ش").repeated(5000) + "\r\nend";
        QJsonObject row = record(1, name);
        row.insert("last_body", QString("<a href='x'>click</a> ").repeated(400));
        f.server.script("conversations", reply(QJsonArray{row, record(2)}));
        f.show();
        f.wait_for_loads(1);
        // Each line break character becomes one blank, so "\r\n" gives two and "\n" one, before
        // the text is cleaned of its control characters.
        QCOMPARE(f.model()->content(0).title,
                 safe_plain_text(QString(name).replace("\r\n", "  ").replace('\n', ' ')));
        QVERIFY(!f.model()->content(0).title.contains(QChar(0x202E)));
        // The row after the long one keeps the usual height, 125 in all.
        QCOMPARE(f.list()->visualRect(f.model()->index(1)).height(), 9 + 112 + 4);

        const QImage image = f.rendered();
        const ConversationRow::Geometry parts = f.parts(0);
        // Between the phone's box and the name's box (the visitor is
        // offline) the card stays blank.
        const QRect gap(parts.phone.right() + 1, parts.name.top(),
                        parts.name.left() - parts.phone.right() - 1, parts.name.height());
        // Two counts over the same lines: the gap must have no pixel other than the card's colour,
        // and the name's box must have some, otherwise a card painted blank would pass as well.
        int ink = 0;
        int name_ink = 0;
        for (int y = 0; y < gap.height(); ++y) {
            for (int x = 0; x < gap.width(); ++x) {
                ink += f.colour_at(image, 0, gap.topLeft() + QPoint(x, y)) != QColor(SURFACE);
            }
            for (int x = 0; x < parts.name.width(); ++x) {
                name_ink +=
                    f.colour_at(image, 0, parts.name.topLeft() + QPoint(x, y)) != QColor(SURFACE);
            }
        }
        QCOMPARE(ink, 0);
        QVERIFY(name_ink > 0);

        const QPoint at = f.card(0).topLeft() + parts.name.center();
        // Sent by hand instead of resting the pointer, so there is no wait for the tooltip delay.
        // It needs the position twice, within the viewport and on the screen.
        QHelpEvent help(QEvent::ToolTip, at, f.list()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(f.list()->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        // The tooltip gets the full title, not the cut one on the card, with its markup escaped so
        // that it is shown as text.
        QCOMPARE(QToolTip::text(), plain_tooltip(f.model()->content(0).title));
        QVERIFY(QToolTip::text().contains("&lt;img src=x&gt;"));
        // The tooltip belongs to the application, not to the page, so it would stay on into the
        // next test.
        QToolTip::hideText();
    }

    void scrolling_near_the_end_brings_the_next_page() {
        // Declared before the fixture, so it is destroyed after the server whose handler refers to
        // it.
        PagedInbox inbox;
        // Long enough to find, measure and photograph the loading row before the second page takes
        // its place.
        inbox.page_two_delay_ms = 700;
        Fixture f;
        f.show_paged(inbox);
        QCOMPARE(f.ids().size(), 50);
        // No loading row yet, though the server has more: it comes only when the list is scrolled
        // towards its end.
        QCOMPARE(f.model()->rowCount(), 50);
        QScrollBar* scroll = f.list()->verticalScrollBar();

        // At the end the loading row stands below the fiftieth row, drawn.
        scroll->setValue(scroll->maximum());
        QTRY_COMPARE(f.model()->rowCount(), 51);
        QVERIFY(f.model()->is_loading_row(50));
        // The extra row makes the list longer, and the scroll position must move along to the new
        // end so that the row is in view.
        QCOMPARE(scroll->value(), scroll->maximum());
        const QRect loading = f.list()->visualRect(f.model()->index(50));
        QCOMPARE(loading.height(), 9 + ConversationRow::LOADING_HEIGHT + 4);
        // The row can be in the model before it is painted, so its text is waited for and then
        // measured.
        QTRY_VERIFY(!ink_span(f.rendered(), loading, 200).empty());
        const InkSpan ink = ink_span(f.rendered(), loading, 200);
        // The middle of the drawn text may be off the middle of the row by less than 8 px.
        QVERIFY(std::abs((ink.left + ink.right) / 2 - loading.center().x()) < 8);
        qInfo("%s", qPrintable(save_screenshot(*f.page, "inbox/loading_more")));

        // Rows 51 to 66 come below the others; the loading row goes.
        QTRY_COMPARE(f.model()->conversation_count(), 66);
        QTRY_VERIFY(active_task_count() == 0);
        QList<int> all;
        for (int id = 1; id <= 66; ++id) {
            all << id;
        }
        // Compared as a list, so the order counts too: page 2 is added below and nothing is
        // doubled where the pages meet.
        QCOMPARE(f.ids(), all);
        QCOMPARE(f.model()->rowCount(), 66);
        QStringList pages;
        for (const RecordedRequest& load : f.loads()) {
            pages << load.query_value("page") + "/" + load.query_value("per_page");
        }
        // Reaching the end starts a load of everything shown so far plus one page, so page 1 is
        // asked for a second time before page 2.
        QCOMPARE(pages, (QStringList{"1/50", "1/50", "2/50"}));

        // A poll reloads both pages and leaves the scroll position alone;
        // the end of the last page asks for nothing more.
        inbox.page_two_delay_ms = 0;
        scroll->setValue(3000);
        f.page->refresh();
        // Three requests before and two for this poll, one per page.
        f.wait_for_loads(5);
        QCOMPARE(f.loads().back().query_value("page"), "2");
        QCOMPARE(f.ids(), all);
        QCOMPARE(scroll->value(), 3000);
        scroll->setValue(scroll->maximum());
        f.page->refresh();
        // Two more and no third: page 2 said it was the last, so standing at the end does not ask
        // for a page 3.
        f.wait_for_loads(7);
        QCOMPARE(f.model()->rowCount(), 66);
        QCOMPARE(scroll->value(), scroll->maximum());

        // Another tab starts again at its first page.
        scroll->setValue(0);
        QTest::mouseClick(f.page->findChild<QPushButton*>("tab_me"), Qt::LeftButton);
        // A single request this time: the two pages reached on the former tab are forgotten.
        f.wait_for_loads(8);
        QCOMPARE(f.loads().back().query_value("page"), "1");
        QCOMPARE(f.ids().size(), 50);
    }

    void tab_counts_show_when_the_reply_has_them() {
        PagedInbox inbox;
        inbox.total = 3;
        Fixture f;
        f.show_paged(inbox);
        const auto tab = [&f](const char* key) {
            return f.page->findChild<QPushButton*>(QStringLiteral("tab_") + key);
        };
        // The width of what is drawn on the tab, from its first inked column to its last, both
        // included; this shows whether the whole label is visible and not just set.
        const auto ink_width = [&](const char* key) {
            const InkSpan span = ink_span(tab(key)->grab().toImage(), QRect(), 200);
            return span.right - span.left + 1;
        };
        // Keys, titles and the counted labels further down go together by index.
        const QStringList keys{"all", "me", "none", "unanswered", "unread"};
        const QStringList titles{"همه", "اختصاص‌داده‌شده به من", "بدون مسئول",
                                 "بی‌پاسخ", "خوانده‌نشده"};
        QList<int> plain;
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(tab(qPrintable(keys[i]))->text(), titles[i]);
            // The widths without counts, kept for comparison once the counts are there.
            plain << ink_width(qPrintable(keys[i]));
        }

        inbox.counts = true;
        f.page->refresh();
        f.wait_for_loads(2);
        // The reply counts three tabs only; the other two keep their bare titles instead of
        // showing a zero. The unread count was sent in Persian digits and is shown as 12.
        const QStringList counted{"همه (3)", "اختصاص‌داده‌شده به من (4)",
                                  "بدون مسئول", "بی‌پاسخ", "خوانده‌نشده (12)"};
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(tab(qPrintable(keys[i]))->text(), counted[i]);
            // The tab grows at the layout's next pass, which a loaded machine may defer.
            const auto drawn = [&] {
                const int width = ink_width(qPrintable(keys[i]));
                // A tab without a count must keep its exact width; one with a count must grow by
                // more than 10 px, or its number would be cut off.
                return counted[i] == titles[i] ? width == plain[i] : width > plain[i] + 10;
            };
            QTRY_VERIFY2(drawn(), qPrintable(keys[i]));
        }
        qInfo("%s", qPrintable(save_screenshot(*f.page, "inbox/tab_counts")));

        // A later reply without counts takes the old numbers away, so no outdated count stays on a
        // tab.
        inbox.counts = false;
        f.page->refresh();
        f.wait_for_loads(3);
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(tab(qPrintable(keys[i]))->text(), titles[i]);
        }
    }

    // The same name twice: with unread messages its strokes are heavier.
    void unread_names_are_drawn_heavier_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("persian") << "سارا کریمی";
        QTest::newRow("latin") << "John Smith";
    }
    void unread_names_are_drawn_heavier() {
        QFETCH(QString, name);
        Fixture f;
        // Both rows have the same name, so a difference in ink can only come from the unread
        // messages of the first.
        f.server.script("conversations", reply(QJsonArray{record(1, name, 2), record(2, name)}));
        f.show();
        f.wait_for_loads(1);
        const QImage image = f.rendered();
        const auto name_ink = [&](int row) {
            // The name's box counts from its card, while the picture covers the viewport.
            const QRect box = f.parts(row).name.translated(f.card(row).topLeft());
            return colour_pixels(image, QColor(TEXT), box, 60);
        };
        const int unread = name_ink(0);
        const int read = name_ink(1);
        // At least 15 percent more ink: if the read name has 200 pixels, the unread one needs more
        // than 230. The read name must have some, as a comparison with 0 would prove little.
        QVERIFY2(read > 0 && unread > read * 1.15,
                 qPrintable(QStringLiteral("%1 against %2").arg(unread).arg(read)));
        const ConversationRow::Fonts fonts = ConversationRow::Fonts::from(f.list()->font());
        // The font asked for is checked as well as the pixels: the first shows the intent, the
        // second that it reaches the screen.
        QVERIFY(ConversationRow::name_font(f.model()->content(0), fonts).weight() >
                ConversationRow::name_font(f.model()->content(1), fonts).weight());
    }

    void demo_tabs_and_search() {
        Fixture f({.demo = true});
        f.show();
        QTRY_COMPARE(f.model()->rowCount(), 5);
        // The sample inbox is one page without counts.
        QCOMPARE(f.page->findChild<QPushButton*>("tab_all")->text(), "همه");

        QTest::mouseClick(f.page->findChild<QPushButton*>("tab_me"), Qt::LeftButton);
        QTRY_COMPARE(f.ids(), QList<int>{24});
        QTest::mouseClick(f.page->findChild<QPushButton*>("tab_none"), Qt::LeftButton);
        QTRY_VERIFY(f.empty_text()->isVisible());
        QCOMPARE(f.model()->rowCount(), 0);
        QTest::mouseClick(f.page->findChild<QPushButton*>("tab_unread"), Qt::LeftButton);
        // Clicked last, so "unread" is still the chosen tab in the checks that follow, and the
        // search at the end runs within it.
        QTRY_COMPARE(f.ids(), (QList<int>{24, 25, 26, 27}));
        // Read as page tabs, the chosen one selected; the list by its page's name.
        for (const char* tab : {"tab_all", "tab_unread"}) {
            QAccessibleInterface* face =
                QAccessible::queryAccessibleInterface(f.page->findChild<QPushButton*>(tab));
            QCOMPARE(face->role(), QAccessible::PageTab);
            QCOMPARE(bool(face->state().selected), qstrcmp(tab, "tab_unread") == 0);
            // The buttons can be checked inside, but a screen reader must announce them as tabs
            // and not as check boxes.
            QVERIFY(!face->state().checkable);
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(f.list())->text(QAccessible::Name),
                 QStringLiteral("گفتگوها"));

        QTest::mouseClick(f.page->findChild<IconButton*>("searchButton"), Qt::LeftButton);
        // Blanks and capitals on purpose: the demo search trims the text and ignores case, as the
        // one match shows.
        QTest::keyClicks(f.search(), " ORDER ");
        QTest::keyClick(f.search(), Qt::Key_Return);
        QTRY_COMPARE(f.ids(), QList<int>{25});
        // Demo mode answers from its sample data; even with a server at hand, tabs and search send
        // it nothing.
        QCOMPARE(f.server.request_count(), 0);
    }
};

QTEST_MAIN(ConversationsPageTest)
#include "test_conversations_page.moc"
