/*
 * Drives a ticket page through its own buttons and menus and checks what it shows, what it sends
 * and what it writes back into the open conversation. A fixture chains a scripted server, an API
 * client, a conversation and the page, so a click travels from the page to the server and the
 * reply comes back to badge, label or message box. Replies arrive through the event loop, so
 * results are polled for rather than read at once. A reply must be scripted before the click that
 * asks for it, and a conversation must be opened before requests are counted.
 */
#include "app/api/mobile_api_client.h"
#include "app/application/startup.h"
#include "app/background_task.h"
#include "app/conversation/open_conversation.h"
#include "app/data/demo/demo_data.h"
#include "app/pages/ticket/ticket_page.h"
#include "app/styles/icon_fonts.h"
#include "app/utils/label_calendar.h"
#include "app/utils/plain_text.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/badge.h"
#include "support/dev_server.h"
#include "support/isolation.h"
#include "support/page_look.h"
#include "support/screenshots.h"
#include "support/scripted_server.h"
#include "support/stdout_capture.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <memory>

namespace {

// Members are declared in the order they depend on each other: the client needs the configuration,
// the conversation the client, the page the conversation. C++ destroys them in reverse, so nothing
// outlives what it refers to.
struct Fixture {
    IsolatedEnvironment env;
    ScriptedServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    std::unique_ptr<OpenConversation> conversation;
    std::unique_ptr<TicketPage> page;
    std::unique_ptr<QSignalSpy> auth;

    // An empty `api_url` means the scripted server; the development server test passes its own
    // address, and the scripted server then merely stands by. In demo mode the address stays set,
    // which lets a test count requests that should not happen.
    explicit Fixture(bool demo = false, const QString& api_url = {}) {
        config.api_base_url = api_url.isEmpty() ? server.api_url() : api_url;
        config.demo_mode = demo;
        config.request_timeout_seconds = 5;
        api = std::make_unique<MobileApiClient>(config, QStringLiteral("session-token"));
        // Opening a conversation asks for these lists on its own. Empty but successful defaults
        // let it settle, and a test that cares about one of them scripts it again.
        server.script("messages", ScriptedReply::json(R"({"ok":true,"messages":[]})"));
        server.script("members", ScriptedReply::json(R"({"ok":true,"members":[]})"));
        server.script("canned", ScriptedReply::json(R"({"ok":true,"canned":[]})"));
        conversation = std::make_unique<OpenConversation>(*api);
        page = std::make_unique<TicketPage>(*conversation);
        page->resize(1200, 1100);
        // Listens on the conversation, not the page, because that is where an ended session is
        // announced.
        auth = std::make_unique<QSignalSpy>(conversation.get(), &OpenConversation::auth_failed);
    }

    // Opens `record` as the inbox does; what the opening itself asks the
    // server (the messages, the team for the chat) has settled and is
    // forgotten, so the counts are the page's own.
    void set_conversation(const QJsonObject& record) {
        // The order matters: records and spy are cleared only once loading and all tasks have
        // ended. Cleared earlier, a late request of the opening would be counted as one of the
        // page's.
        conversation->open(record);
        QTRY_VERIFY(!conversation->loading_messages() && active_task_count() == 0);
        server.clear_records();
        auth->clear();
    }
    // The page goes first so that it starts nothing new, then running tasks get up to ten seconds
    // to end. The client, the conversation and the server are still alive here, since members are
    // destroyed only after this body.
    ~Fixture() {
        page.reset();
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }

    // Searches the whole tree below the page by object name and type, and gives null when nothing
    // matches. Tests use that null to tell that a menu or box is not there.
    template <typename T = QLabel> T* find(const char* name) const {
        return page->findChild<T*>(QLatin1String(name));
    }
    Badge* badge() const { return find<Badge>("statusBadge"); }
    QString assignee() const { return shown_text(find("assigneeLabel")->text()); }
    QMenu* menu(const char* name) const { return find<QMenu>(name); }
    // Counts since the last `set_conversation`, which empties the server's records.
    int count(const QString& action) const { return int(server.requests_for(action).size()); }
    // Works without a mouse or a shown window, but Qt ignores `click()` on a disabled button, so a
    // test may have to wait until the button is enabled again.
    void click(const char* name) const { find<QPushButton>(name)->click(); }
    QMessageBox* box() const { return page->findChild<QMessageBox*>("messageBox"); }

    // Every visible text of the page.
    QStringList shown_texts() const {
        QStringList texts;
        for (QLabel* l : page->findChildren<QLabel*>()) {
            // Visible relative to the page: a label counts unless it or a parent below the page is
            // hidden, even while the page itself has not been shown.
            if (l->isVisibleTo(page.get())) {
                texts << shown_text(l->text());
            }
        }
        return texts;
    }
};

// The right end of what a label draws, in page coordinates: the last
// column that differs from the label's ground.
int ink_right(QLabel* text, QWidget* page) {
    // On a scaled display the grabbed image has more pixels than the label has units, so a column
    // must be scaled back. With a label 100 wide and an image 200 wide, column 150 becomes 150 *
    // 100 / 200 = 75.
    const QImage image = text->grab().toImage();
    // The top left pixel stands for the ground, so the label must draw nothing in that corner.
    const QColor ground = image.pixelColor(0, 0);
    // Goes from the right edge leftwards, so the first column holding a differing pixel is the
    // last one drawn.
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != ground) {
                return text->mapTo(page, QPoint(x * text->width() / image.width(), 0)).x();
            }
        }
    }
    // Nothing drawn: every pixel equals the ground, as with an empty label.
    return -1;
}

// The record has both a numeric id and a ticket number, so a test can tell which of them a label
// uses. It has no e-mail on purpose of the dash check in the live test.
const QJsonObject RECORD{
    {"id", 41},
    {"ticket_id", "#C-10290"},
    {"status", "open"},
    {"channel", "telegram"},
    {"visitor_name", "Parisa Kamali"},
    {"visitor_phone", "+98 935 111 2233"},
    {"visitor_online", true},
    {"assigned_user_id", 3},
    {"assigned_name", "Leila Moradi"},
    {"inbox_title", "Telegram"},
    {"created_at", "2025-06-02 14:05:00"},
};

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in `_data`
// first to get its rows. Every test builds its own fixture, so no replies, records or page state
// pass from one to the next.
class TicketPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test. The checks that read colours or measure drawn
    // text depend on the look set here.
    void initTestCase() { use_application_look(); }

    // The rows cover a missing status, which counts as open, upper case input ("CLOSED" becomes
    // "Closed") and several words, each of which gets a capital ("on hold" becomes "On Hold").
    void status_badge_data() {
        QTest::addColumn<QJsonObject>("conversation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("variant");
        QTest::newRow("no status") << QJsonObject{{"id", 5}} << "Open"
                                   << "green";
        QTest::newRow("open") << QJsonObject{{"id", 5}, {"status", "open"}} << "Open"
                              << "green";
        QTest::newRow("pending") << QJsonObject{{"id", 5}, {"status", "pending"}} << "Pending"
                                 << "gray";
        QTest::newRow("closed") << QJsonObject{{"id", 5}, {"status", "CLOSED"}} << "Closed"
                                << "gray";
        QTest::newRow("two words") << QJsonObject{{"id", 5}, {"status", "on hold"}} << "On Hold"
                                   << "gray";
    }

    // Green only for exactly "open"; the badge is drawn in its variant's colours.
    void status_badge() {
        QFETCH(QJsonObject, conversation);
        QFETCH(QString, text);
        QFETCH(QString, variant);
        Fixture f;
        f.page->show();
        f.set_conversation(conversation);
        QCOMPARE(shown_text(f.badge()->text()), text);
        QCOMPARE(f.badge()->property("badge").toString(), variant);
        const QImage image = f.badge()->grab().toImage();
        // Samples the middle column two pixels below the top edge, which keeps clear of the
        // corners and above the middle of the text.
        const QColor ground = image.pixelColor(image.width() / 2, 2);
        // The property alone would not prove that the colours are applied, so the drawn ground is
        // checked too. Green must lead red by more than 20: red 220 with green 245 passes, red 230
        // with green 235 does not and counts as gray.
        if (variant == QLatin1String("green")) {
            QVERIFY2(ground.green() > ground.red() + 20, qPrintable(ground.name()));
        } else {
            QVERIFY2(qAbs(ground.red() - ground.green()) < 20, qPrintable(ground.name()));
        }
    }

    void assignee_label_falls_back_to_the_placeholder() {
        Fixture f;
        f.set_conversation(
            QJsonObject{{"id", 3}, {"assigned_user_id", 4}, {"assigned_name", "Kian Sadeghi"}});
        QCOMPARE(f.assignee(), QStringLiteral("Kian Sadeghi"));
        // The same id is opened again with an empty name, so the label must be set anew on each
        // opening and not only when the id changes.
        f.set_conversation(QJsonObject{{"id", 3}, {"assigned_name", ""}});
        QCOMPARE(f.assignee(), QStringLiteral("Sara Ahmadi"));
    }

    // Without a conversation nothing reaches the server.
    void conversation_id_zero_sends_nothing() {
        Fixture f;
        // A record without an id gives conversation id zero, while its status is still shown.
        f.set_conversation(QJsonObject{{"status", "open"}});
        f.page->assign(4, QStringLiteral("Kian"));
        f.click("closeButton");
        f.click("reopenButton");
        // An absence cannot be polled for, so the event loop runs for 100 ms to let a wrongly
        // started request reach the server before the count is read.
        spin_event_loop(100);
        QCOMPARE(f.server.request_count(), 0);
        QCOMPARE(shown_text(f.badge()->text()), QStringLiteral("Open"));
    }

    // The status in the reply wins over the button pressed: close answered with "open" shows
    // "Open". Only when the reply names no status does the button decide.
    void close_and_reopen_read_the_reply_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("close, no status") << "closeButton"
                                          << "close" << QByteArray(R"({"ok":true})") << "Closed";
        QTest::newRow("close, server says open")
            << "closeButton"
            << "close" << QByteArray(R"({"ok":true,"status":"open"})") << "Open";
        QTest::newRow("reopen, no status") << "reopenButton"
                                           << "reopen" << QByteArray(R"({"ok":true})") << "Open";
    }

    void close_and_reopen_read_the_reply() {
        QFETCH(QString, button);
        QFETCH(QString, action);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        Fixture f;
        f.server.script(action, ScriptedReply::json(reply));
        // Starts as pending, which none of the rows expects, so the badge cannot match before the
        // reply has been handled.
        f.set_conversation(QJsonObject{{"id", 12}, {"status", "pending"}});
        f.click(qPrintable(button));
        QTRY_COMPARE(shown_text(f.badge()->text()), shown);
        const std::vector<RecordedRequest> sent = f.server.requests_for(action);
        // One click must give exactly one request, sent as a form with the id as text.
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent.front().method, QStringLiteral("POST"));
        QCOMPARE(sent.front().form_value("conversation_id"), QStringLiteral("12"));
    }

    // The status menu opens at the page's centre and closes or reopens.
    void status_menu_changes_the_status() {
        Fixture f;
        f.server.script("close", ScriptedReply::json(R"({"ok":true,"status":"closed"})"));
        f.page->show();
        f.set_conversation(QJsonObject{{"id", 12}});
        f.click("changeStatusButton");
        // Read right after the click, without waiting: this menu needs nothing from the server,
        // and `click()` returns while it is still open.
        QMenu* menu = f.menu("statusMenu");
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("باز"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("بسته"));
        // A popup may be placed slightly off the requested point, so it is enough that the menu
        // covers the page's centre or that its corner is near it. An offset of 30 across and 20
        // down sums to 50, under the limit of 60.
        QVERIFY(menu->geometry().contains(f.page->mapToGlobal(f.page->rect().center())) ||
                (menu->pos() - f.page->mapToGlobal(f.page->rect().center())).manhattanLength() <
                    60);
        actions.at(1)->trigger();
        QTRY_COMPARE(shown_text(f.badge()->text()), QStringLiteral("Closed"));
        QCOMPARE(f.count("close"), 1);
    }

    // An empty list is a loaded list: the menu says so each time and the
    // members are asked for once.
    void empty_members_reply_shows_the_disabled_entry_without_a_second_request() {
        Fixture f;
        f.server.script("members", ScriptedReply::json(R"({"ok":true,"members":[]})"));
        f.page->show();
        f.set_conversation(QJsonObject{{"id", 12}});
        // The second round proves that the empty answer was kept: the entry must appear again
        // although the count at the end stays at one.
        for (int round = 0; round < 2; ++round) {
            f.click("assignButton");
            QTRY_VERIFY(f.menu("assignMenu"));
            QMenu* menu = f.menu("assignMenu");
            QCOMPARE(menu->actions().size(), 1);
            QCOMPARE(menu->actions().first()->text(),
                     QStringLiteral("عضوی در فضای کاری وجود ندارد"));
            QVERIFY(!menu->actions().first()->isEnabled());
            menu->close();
            // Waits until the closed menu is gone from the page's children; otherwise the next
            // round could find the old menu and pass without a new one.
            QTRY_VERIFY(!f.menu("assignMenu"));
        }
        QCOMPARE(f.count("members"), 1);
    }

    void members_come_from_the_first_non_empty_list() {
        Fixture f;
        // The list under "members" is empty, so the one under "data" is used. Of its three items
        // the bare string is skipped, which leaves two entries, and an id may be a number or a
        // text.
        f.server.script("members", ScriptedReply::json(R"({"ok":true,"members":[],"data":[
                            {"id":7,"name":"Mina Rahimi"},"stray",{"id":"9","name":""}]})"));
        f.server.script("assign", ScriptedReply::json(R"({"ok":true})"));
        f.page->show();
        f.set_conversation(QJsonObject{{"id", 12}, {"assigned_name", "Omid"}});
        f.click("assignButton");
        QTRY_VERIFY(f.menu("assignMenu"));
        const QList<QAction*> actions = f.menu("assignMenu")->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(shown_text(actions.at(0)->text()), QStringLiteral("Mina Rahimi"));
        // In the menu a member without a name gets a general title, so the entry can still be read
        // and chosen.
        QCOMPARE(shown_text(actions.at(1)->text()), QStringLiteral("اپراتور"));
        // A member without a name is shown as unassigned once chosen.
        actions.at(1)->trigger();
        QTRY_COMPARE(f.assignee(), QStringLiteral("بدون مسئول"));
        const std::vector<RecordedRequest> sent = f.server.requests_for("assign");
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent.front().form_value("user_id"), QStringLiteral("9"));
        QCOMPARE(sent.front().form_value("conversation_id"), QStringLiteral("12"));
    }

    void assign_takes_the_name_the_server_answers() {
        Fixture f;
        f.server.script("assign",
                        ScriptedReply::json(R"({"ok":true,"assigned_name":"Leila Moradi"})"));
        f.set_conversation(QJsonObject{{"id", 12}});
        // The name passed in is shorter than the one in the reply, so the final label shows which
        // of the two the page keeps.
        f.page->assign(3, QStringLiteral("Leila"));
        QTRY_COMPARE(f.assignee(), QStringLiteral("Leila Moradi"));
    }

    void members_failures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("auth");
        QTest::newRow("authentication")
            << 401 << QByteArray(R"({"ok":false,"error":"نشست منقضی شد","code":"invalid_token"})")
            << true;
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"ok":false,"error":"خطای سرور","code":"server_error"})")
            << false;
    }

    // Authentication ends the session without a box; anything else is a
    // warning, and the next click asks again.
    void members_failures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, auth);
        StdoutCapture quiet;
        Fixture f;
        f.page->show();
        f.set_conversation(QJsonObject{{"id", 12}});
        // Scripted only after the opening, which asks for members itself and has to succeed with
        // the default list. The failure then meets the page's own request.
        f.server.script("members", ScriptedReply::json(body, status));
        f.click("assignButton");
        if (auth) {
            QTRY_COMPARE(f.auth->count(), 1);
            QCOMPARE(f.auth->first().first().toString(), QStringLiteral("نشست منقضی شد"));
            // Gives a box that should not appear time to do so before its absence is checked.
            spin_event_loop(50);
            QVERIFY(!f.box());
        } else {
            QTRY_VERIFY(f.box());
            QCOMPARE(f.box()->windowTitle(), QStringLiteral("ورزانو"));
            QCOMPARE(shown_text(f.box()->text()), QStringLiteral("خطای سرور"));
            QCOMPARE(f.auth->count(), 0);
            f.box()->button(QMessageBox::Ok)->click();
        }
        QVERIFY(!f.menu("assignMenu"));
        // The first request must be over before the second click, so that the click starts a new
        // one instead of meeting one still running.
        QTRY_COMPARE(active_task_count(), 0);
        f.click("assignButton");
        // Two requests, where an empty but successful list leads to just one: a failure is not
        // remembered as a loaded list.
        QTRY_COMPARE(f.count("members"), 2);
    }

    void close_failure_keeps_the_state() {
        StdoutCapture quiet;
        Fixture f;
        f.server.script(
            "close", ScriptedReply::json(R"({"ok":false,"error":"قفل است","code":"locked"})", 409));
        f.page->show();
        f.set_conversation(QJsonObject{{"id", 12}});
        f.click("closeButton");
        // The box shows that the refusal has been handled; only then does an unchanged badge mean
        // anything. The record has no status, so "Open" is its state from before the click.
        QTRY_VERIFY(f.box());
        QCOMPARE(shown_text(f.box()->text()), QStringLiteral("قفل است"));
        QCOMPARE(shown_text(f.badge()->text()), QStringLiteral("Open"));
    }

    // An empty `changes` object marks the refused row. The demo row's reply and status are
    // placeholders, since nothing is scripted in demo mode.
    void changes_reach_the_conversation_data() {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("changes");
        QTest::newRow("closed") << false << "close"
                                << QByteArray(R"({"ok":true,"status":"closed"})") << 200
                                << QJsonObject{{"status", "closed"}};
        QTest::newRow("reopened, no status in the reply")
            << false << "reopen" << QByteArray(R"({"ok":true})") << 200
            << QJsonObject{{"status", "open"}};
        QTest::newRow("assigned, the server's name")
            << false << "assign" << QByteArray(R"({"ok":true,"assigned_name":"Leila Moradi"})")
            << 200 << QJsonObject{{"assigned_user_id", 3}, {"assigned_name", "Leila Moradi"}};
        QTest::newRow("refused") << false << "close"
                                 << QByteArray(R"({"ok":false,"error":"قفل است"})") << 409
                                 << QJsonObject();
        QTest::newRow("demo close")
            << true << "close" << QByteArray() << 0 << QJsonObject{{"status", "closed"}};
    }

    // What the server took (or demo mode set) goes into the conversation's
    // record, which its other views show; a refused change does not.
    void changes_reach_the_conversation() {
        QFETCH(bool, demo);
        QFETCH(QString, action);
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QJsonObject, changes);
        StdoutCapture quiet;
        Fixture f(demo);
        if (!demo) {
            f.server.script(action, ScriptedReply::json(reply, status));
        }
        f.page->show();
        f.set_conversation(QJsonObject{{"id", 12}, {"status", "pending"}});
        // Created after the opening, so that signals sent while the record was loaded are not
        // counted.
        QSignalSpy changed(f.conversation.get(), &OpenConversation::changed);
        if (action == QLatin1String("assign")) {
            f.page->assign(3, QStringLiteral("Leila"));
        } else {
            f.page->set_status(action == QLatin1String("close") ? QStringLiteral("closed")
                                                                : QStringLiteral("open"));
        }
        // For a refusal the box is awaited first; reading the count at once would give zero even
        // if a change were still on its way.
        if (changes.isEmpty()) {
            QTRY_VERIFY(f.box());
            QCOMPARE(changed.count(), 0);
            return;
        }
        // One signal is expected per action, also for an assignment, which changes both the user
        // id and the name.
        QTRY_COMPARE(changed.count(), 1);
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            QCOMPARE(f.conversation->record().value(it.key()), it.value());
        }
    }

    void edit_notice_and_back_button() {
        Fixture f;
        f.page->show();
        QSignalSpy back(f.page.get(), &TicketPage::back_requested);
        f.click("editButton");
        QTRY_VERIFY(f.box());
        QCOMPARE(f.box()->windowTitle(), QStringLiteral("ویرایش تیکت"));
        QVERIFY(shown_text(f.box()->text()).startsWith(QStringLiteral("API فعلی امکان ویرایش")));
        f.box()->button(QMessageBox::Ok)->click();
        // The back button is found by its accessible name. Each match is clicked, so the count of
        // one below also shows that there is a single such button.
        for (QAbstractButton* b : f.page->findChildren<QAbstractButton*>()) {
            if (b->accessibleName() == QStringLiteral("بازگشت")) {
                b->click();
            }
        }
        QCOMPARE(back.count(), 1);
    }

    // Demo mode: the sample ticket, the demo members, and every change
    // applied without a pause and without a request.
    void demo_mode_works_locally() {
        Fixture f(true);
        f.page->show();
        f.set_conversation(DEMO_CONVERSATIONS().first().toObject());
        QCOMPARE(shown_text(f.find("ticketTitle")->text()), QStringLiteral("تیکت #1723"));
        QVERIFY(f.find<QWidget>("slaCard")->isVisibleTo(f.page.get()));
        QVERIFY(f.shown_texts().contains(QStringLiteral("مریم رضایی")));

        f.click("assignButton");
        QMenu* menu = nullptr;
        // The macro evaluates its expression again on each try, so the assignment inside it leaves
        // the pointer set as soon as the menu exists.
        QTRY_VERIFY((menu = f.menu("assignMenu")) != nullptr);
        QStringList names;
        for (QAction* a : menu->actions()) {
            names << shown_text(a->text());
        }
        QCOMPARE(names, (QStringList{"Unassigned", "Nima Farahani", "Leila Moradi", "Kian Sadeghi",
                                     "Mina Rahimi", "Omid Jafari"}));
        // The assignee's avatar draws the named member's initials.
        auto* avatar = f.find<Avatar>("assigneeAvatar");
        // Draws a second avatar from the name now in the label, with the same size, font and
        // online state, and compares the pictures. The label and the avatar must therefore change
        // together.
        const auto same_person = [&] {
            Avatar expected(f.assignee(), avatar->width(), avatar->online());
            expected.resize(avatar->size());
            expected.setFont(avatar->font());
            const auto drawn = [](QWidget& w) {
                // `QImage` treats pictures of different formats as unequal, so both are brought to
                // one format first.
                return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
            };
            return drawn(*avatar) == drawn(expected);
        };
        QVERIFY(same_person());
        // Index 0 is the entry for no assignee, so index 4 is the fourth member in the list
        // checked above.
        menu->actions().at(4)->trigger();
        QTRY_COMPARE(f.assignee(), QStringLiteral("Mina Rahimi"));
        QVERIFY(same_person());
        // The sample's phone and e-mail end where its name ends, under it.
        QTRY_VERIFY(layout_settled(*f.page));
        const int name_end = ink_right(f.find("customerName"), f.page.get());
        for (const char* value : {"customerPhone", "customerEmail"}) {
            // Up to 6 pixels of difference are allowed, because glyphs end unevenly: with the name
            // ending at 700, 694 to 706 passes.
            QVERIFY2(std::abs(ink_right(f.find(value), f.page.get()) - name_end) <= 6, value);
        }
        f.click("closeButton");
        QTRY_COMPARE(shown_text(f.badge()->text()), QStringLiteral("Closed"));
        // The button must be enabled again first, as a click on a disabled one would be lost and
        // the badge would stay at "Closed".
        QTRY_VERIFY(f.find<QPushButton>("reopenButton")->isEnabled());
        f.click("reopenButton");
        QTRY_COMPARE(shown_text(f.badge()->text()), QStringLiteral("Open"));
        // Tasks must have ended before the count, or a request still on its way would be missed.
        QTRY_VERIFY(active_task_count() == 0);
        QCOMPARE(f.server.request_count(), 0);
        QTRY_VERIFY(layout_settled(*f.page));
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("ticket/demo")).isEmpty());
    }

    // Against a server the page is the record's: its values where it has
    // them, "—" or nothing where it has none, and no sample anywhere.
    void live_mode_shows_the_record_and_no_sample() {
        Fixture f;
        f.page->show();
        f.set_conversation(RECORD);
        QCOMPARE(shown_text(f.find("ticketTitle")->text()), QStringLiteral("تیکت #C-10290"));
        QCOMPARE(shown_text(f.find("customerName")->text()), QStringLiteral("Parisa Kamali"));
        QCOMPARE(shown_text(f.find("customerPhone")->text()), QStringLiteral("+98 935 111 2233"));
        QCOMPARE(shown_text(f.find("customerEmail")->text()), QStringLiteral("—"));
        QCOMPARE(shown_text(f.find("channelName")->text()), QStringLiteral("تلگرام"));
        // This label uses the numeric id, 41, while the title above uses the ticket number.
        QCOMPARE(shown_text(f.find("channelReference")->text()), QStringLiteral("شناسه گفتگو: 41"));
        QCOMPARE(shown_text(f.find("channelTime")->text()), QStringLiteral("Jun 2, 2025 at 14:05"));
        QCOMPARE(shown_text(f.find("createdLabel")->text()),
                 QStringLiteral("ایجاد‌شده: Jun 2, 2025 at 14:05"));
        QCOMPARE(shown_text(f.find("inboxLabel")->text()), QStringLiteral("Telegram"));
        QCOMPARE(f.assignee(), QStringLiteral("Leila Moradi"));
        // The operator's calendar applies at once.
        set_label_calendar(LabelCalendar::Jalali);
        QCOMPARE(shown_text(f.find("channelTime")->text()),
                 QStringLiteral("۱۲ خرداد ۱۴۰۴، ساعت ۱۴:۰۵"));
        set_label_calendar(LabelCalendar::Gregorian);
        QCOMPARE(shown_text(f.find("channelTime")->text()), QStringLiteral("Jun 2, 2025 at 14:05"));
        // These widgets exist in live mode too and are only hidden, so the check is for visibility
        // and not for a missing child.
        for (const char* sample_only : {"slaCard", "issueCard", "urgencyBadge", "vipBadge",
                                        "customerSince", "ticketSubject"}) {
            QVERIFY2(!f.find<QWidget>(sample_only)->isVisibleTo(f.page.get()), sample_only);
        }
        const QStringList texts = f.shown_texts();
        for (const QString& sample :
             {QStringLiteral("#1723"), QStringLiteral("مریم رضایی"),
              QStringLiteral("+98 912 345 6789"), QStringLiteral("maryam.rezaei@example.com"),
              QStringLiteral("wa_88421_5192"), QStringLiteral("support@varzano.example"),
              QStringLiteral("May 15, 2025 at 09:10")}) {
            // Looks for the sample inside each visible text, so it is also caught within a longer
            // label, such as a ticket number after its heading.
            for (const QString& text : texts) {
                QVERIFY2(!text.contains(sample), qPrintable(text));
            }
        }

        // A record without those values: dashes, never the sample.
        f.set_conversation(QJsonObject{{"id", 8}});
        QCOMPARE(shown_text(f.find("ticketTitle")->text()), QStringLiteral("تیکت #C-8"));
        QCOMPARE(shown_text(f.find("customerName")->text()), QStringLiteral("مشتری"));
        QCOMPARE(shown_text(f.find("customerPhone")->text()), QStringLiteral("—"));
        QCOMPARE(shown_text(f.find("inboxLabel")->text()), QStringLiteral("—"));
        QCOMPARE(shown_text(f.find("channelTime")->text()), QStringLiteral("—"));
    }

    // The development server: a real conversation, its members, and a
    // close and reopen that the server answers.
    void against_the_development_server() {
        DevServer dev;
        // Where the server cannot be started the test is skipped with the reason, not failed.
        if (!dev.start()) {
            QSKIP(qPrintable(dev.error()));
        }
        Fixture f(false, dev.api_url());
        f.config.site_base_url = dev.site_url();
        const QJsonObject login = f.api->login(DevServer::email(), DevServer::password());
        // Replaces the fixture's made-up token; the calls that follow need the one from the login.
        f.api->set_token(login.value("token").toString());
        const QJsonArray list =
            f.api->conversations(QStringLiteral("open")).value("conversations").toArray();
        QVERIFY(!list.isEmpty());
        QJsonObject record;
        // Takes the first conversation with both a name and a phone, because an empty value would
        // show a fallback and not match the record.
        for (const QJsonValue& item : list) {
            if (!item.toObject().value("visitor_phone").toString().isEmpty() &&
                !item.toObject().value("visitor_name").toString().isEmpty()) {
                record = item.toObject();
                break;
            }
        }
        QVERIFY(!record.isEmpty());
        f.page->show();
        f.set_conversation(record);
        QCOMPARE(shown_text(f.find("customerName")->text()),
                 record.value("visitor_name").toString());
        QCOMPARE(shown_text(f.find("customerPhone")->text()),
                 record.value("visitor_phone").toString());
        QTRY_VERIFY(layout_settled(*f.page));
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("ticket/live")).isEmpty());

        f.click("closeButton");
        QTRY_COMPARE_WITH_TIMEOUT(shown_text(f.badge()->text()), QStringLiteral("Closed"), 5000);
        f.click("reopenButton");
        QTRY_COMPARE_WITH_TIMEOUT(shown_text(f.badge()->text()), QStringLiteral("Open"), 5000);
        f.click("assignButton");
        QTRY_VERIFY_WITH_TIMEOUT(f.menu("assignMenu"), 5000);
        // An empty list gives a single disabled entry, so at least two entries mean that the last
        // one is a real member.
        QVERIFY(f.menu("assignMenu")->actions().size() >= 2);
        QAction* member = f.menu("assignMenu")->actions().last();
        // Read before the trigger, since the menu may delete its actions once it has closed.
        const QString chosen = shown_text(member->text());
        member->trigger();
        // The server answers with the member's name.
        QTRY_COMPARE_WITH_TIMEOUT(f.assignee(), chosen, 5000);
        // The spy was cleared on opening, so this covers the close, the reopen and the assignment.
        QCOMPARE(f.auth->count(), 0);
    }
};

// `QTEST_MAIN` creates a `QApplication`, which widgets need. The moc output is included below
// because the `Q_OBJECT` class is defined in this source file and not in a header.
QTEST_MAIN(TicketPageTest)
#include "test_ticket_page.moc"
