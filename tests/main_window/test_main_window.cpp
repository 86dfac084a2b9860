/*
 * Drives a real MainWindow against a scripted server and checks how pages, unread counts,
 * balloons, operator status and session endings hang together. A Fixture signs in, scripts default
 * replies and builds the window; a test then scripts badge replies, shows the window and feeds
 * messages to the unread reconciler or emits the signals of pages and sidebar. Badge answers flow
 * into AppState, and from there to the sidebar's badge and the notifier, whose balloons a spy
 * records. Replies have to be scripted before the event loop runs, as the first reconciliation
 * starts by itself. Nearly all timing rests on wait_for_badges, which takes the total of requests
 * so far and not a difference.
 */
#include "app/api/mobile_api_client.h"
#include "app/background_task.h"
#include "app/conversation/open_conversation.h"
#include "app/main_window/main_window.h"
#include "app/notifications/desktop_notifier.h"
#include "app/notifications/desktop_unread_count.h"
#include "app/notifications/notification_settings.h"
#include "app/notifications/unread_reconciler.h"
#include "app/pages/chat/chat_page.h"
#include "app/pages/contacts/contacts_page.h"
#include "app/pages/conversations/conversations_page.h"
#include "app/pages/customer_profile/customer_profile_page.h"
#include "app/pages/dashboard/dashboard_page.h"
#include "app/pages/settings/settings_page.h"
#include "app/pages/ticket/ticket_page.h"
#include "app/state/app_state.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/connection_status_card.h"
#include "app/widgets/navigation/nav_button.h"
#include "app/widgets/navigation/navigation_sidebar.h"
#include "support/isolation.h"
#include "support/model_check.h"
#include "support/scripted_server.h"
#include "support/shown_text.h"
#include "support/stdout_capture.h"
#include "support/window_parts.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

// A signed-in main window against the scripted server. The notifier's tray
// probe always answers yes, so balloons are recorded without a tray host.
struct Fixture {
    struct Options {
        // Becomes total_unread of the sign-in, which is the total the first reconciliation is
        // measured against.
        int signin_total = 0;
        bool demo_mode = false;
        bool sync_enabled = false;
        // Ten minutes, so the badge requests a test sees come from its own steps and from the
        // first reconciliation, not from a poll. Tests of the timer set a shorter value.
        int badge_poll_ms = 600000;
    };

    // The order of the members matters: the window uses the client, the state and the notifier,
    // and the spy listens to the notifier, so each stands after what it needs and is destroyed
    // before it.
    IsolatedEnvironment env;
    ScriptedServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    AppState state;
    std::unique_ptr<DesktopNotifier> notifier;
    std::unique_ptr<QSignalSpy> balloons;
    std::unique_ptr<MainWindow> window;

    explicit Fixture(Options options) {
        config.api_base_url = server.api_url();
        config.demo_mode = options.demo_mode;
        config.badge_poll_ms = options.badge_poll_ms;
        // The first reconciliation comes at once instead of after half a second.
        config.first_reconcile_delay_ms = 0;
        config.request_timeout_seconds = 5;
        api = std::make_unique<MobileApiClient>(config, QStringLiteral("session-token"));
        // The operator starts as online in the role support_agent. The status tests and the footer
        // test compare with these values.
        state.apply_login(QJsonObject{
            {"ok", true},
            {"token", "session-token"},
            {"user", QJsonObject{{"id", 17}, {"name", "Nima Farahani"}, {"status", "online"}}},
            {"workspace", QJsonObject{{"id", 3}, {"role", "support_agent"}}},
            {"total_unread", options.signin_total}});
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::blue);
        notifier = std::make_unique<DesktopNotifier>(QIcon(pixmap));
        notifier->set_tray_probe([] { return true; });
        // The spy is connected before the window exists, so no early balloon is missed. It keeps
        // title and body as arguments 0 and 1, which the two lists below read.
        balloons = std::make_unique<QSignalSpy>(notifier.get(), &DesktopNotifier::balloon_shown);
        server.script(QStringLiteral("conversations"),
                      ScriptedReply::json(R"({"ok":true,"conversations":[]})"));
        server.script(QStringLiteral("messages"),
                      ScriptedReply::json(R"({"ok":true,"messages":[]})"));
        // An opened conversation also asks for these; an unscripted reply would put an
        // error box in front, which takes the window's focus whenever it comes late.
        server.script(QStringLiteral("members"),
                      ScriptedReply::json(R"({"ok":true,"members":[]})"));
        server.script(QStringLiteral("canned"), ScriptedReply::json(R"({"ok":true,"canned":[]})"));
        window =
            std::make_unique<MainWindow>(*api, state, notifier.get(), options.sync_enabled, config);
        check_models(window.get());
    }

    // The window is released by hand, ahead of the other members, so that nothing new is started
    // during the wait for running tasks.
    ~Fixture() {
        window.reset();
        // Tasks still running deliver (and are dropped) before the client goes.
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }

    // "title | body" of each balloon.
    QStringList balloons_shown() const {
        QStringList shown;
        for (const QList<QVariant>& call : *balloons) {
            shown << call.at(0).toString() + QStringLiteral(" | ") + call.at(1).toString();
        }
        return shown;
    }

    // Bodies alone, for tests that compare with DesktopNotifier::balloon_text, which gives no
    // title.
    QStringList balloon_texts() const {
        QStringList texts;
        for (const QList<QVariant>& call : *balloons) {
            texts << call.at(1).toString();
        }
        return texts;
    }

    // Counts requests that have arrived, answered or not: with a delayed reply the count is
    // already up while the request is still running. The cast to int is there because QCOMPARE
    // wants both sides of one type.
    int count(const QString& action) const {
        return static_cast<int>(server.requests_for(action).size());
    }

    // Actions in wire order from the request numbered `mark` on.
    QStringList actions_since(int mark) const {
        // The mark is a request_count() taken earlier. With 3 requests at that time the list
        // starts at index 3, the first request after the mark; with nothing new it is empty.
        QStringList list;
        const std::vector<RecordedRequest> all = server.requests();
        for (size_t i = size_t(mark); i < all.size(); ++i) {
            list << all[i].action();
        }
        return list;
    }

    NavButton* conversations_button() const {
        return sidebar(*window)->button(QStringLiteral("conversations"));
    }
    Badge* badge() const { return conversations_button()->findChild<Badge*>("navBadge"); }
    QMenu* account_menu() const { return sidebar(*window)->findChild<QMenu*>("accountMenu"); }
    ConnectionStatusCard* card() const {
        return sidebar(*window)->findChild<ConnectionStatusCard*>("connectionStatusCard");
    }
    ConversationsPage* conversations_page() const {
        return qobject_cast<ConversationsPage*>(window->page(QStringLiteral("conversations")));
    }
    ChatPage* chat_page() const {
        return qobject_cast<ChatPage*>(window->page(QStringLiteral("chat")));
    }
    // The page of that name, shown once so that it exists.
    template <typename Page> Page* shown_page(const QString& name) const {
        window->show_page(name);
        return qobject_cast<Page*>(window->page(name));
    }
    // Gives tests the reconciler's own timer, so that they can read its interval and shorten it
    // instead of waiting for real polls.
    QTimer* badge_timer() const { return window->findChild<QTimer*>(QStringLiteral("badgeTimer")); }

    // Waits until the window is exposed, which does not make it the active one. A test that
    // depends on the active window has to activate it itself, as
    // no_balloon_for_the_conversation_on_screen does.
    void show() {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Waits until `n` badge requests have been answered and handled.
    void wait_for_badges(int n) {
        // n is the total since the window was built. The first wait sees the request arrive, the
        // second sees its answer handled; then 30 ms leave room for a follow-up to start. The
        // count is compared again, so one request too many fails here as well as one too few.
        QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("badge")), n, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(active_task_count(), 0, 5000);
        spin_event_loop(30);
        QCOMPARE(count(QStringLiteral("badge")), n);
        QTRY_COMPARE_WITH_TIMEOUT(active_task_count(), 0, 5000);
    }

    // Null when no message box exists on the window. A box still open from an earlier step would
    // be found again, so tests that care close it or count the boxes.
    QMessageBox* open_box() const { return window->findChild<QMessageBox*>(); }
};

// Builds messages with ids from 901 up: {7, 12} gives message 901 in conversation 7 and 902 in
// conversation 12. They name no sender or visitor, so the balloons expected for them are the
// counting ones.
QJsonArray sync_batch(std::initializer_list<QJsonValue> conversation_ids) {
    QJsonArray batch;
    qint64 id = 900;
    for (const QJsonValue& conversation : conversation_ids) {
        QJsonObject message{{"id", ++id}, {"body", "hi"}};
        // Only an undefined value leaves the key out. A JSON null, which is also what a
        // default-constructed QJsonValue holds, is written as null.
        if (!conversation.isUndefined()) {
            message.insert(QStringLiteral("conversation_id"), conversation);
        }
        batch.append(message);
    }
    return batch;
}

// A message a balloon can speak of by name. The id follows from the conversation, 812 for
// conversation 12, so two messages for the same conversation carry the same id.
QJsonObject visitor_message(qint64 conversation, const QString& name, const QString& body) {
    return {{"id", 800 + conversation},
            {"sender", "visitor"},
            {"conversation_id", conversation},
            {"visitor_name", name},
            {"body", body}};
}

// For 5 the body is {"ok":true,"open":4,"unread":5}. A delay keeps the request running, which is
// how tests place an event in the middle of a reconciliation.
ScriptedReply badge_reply(int unread, int delay_ms = 0) {
    ScriptedReply reply = ScriptedReply::json(QByteArray(R"({"ok":true,"open":4,"unread":)") +
                                              QByteArray::number(unread) + "}");
    reply.delay_ms = delay_ms;
    return reply;
}

} // namespace

using IntList = QList<int>;

// A slot ending in _data fills the table for the slot of the same name, which runs once per row. A
// list of scripted replies is used up in order; where a test makes more requests than it scripted,
// it counts on the last reply staying in force.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pages_in_order_and_highlight_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("highlight");
        QTest::addColumn<QString>("title"); // what a screen reader calls the page
        QTest::newRow("conversations") << "conversations"
                                       << "conversations"
                                       << "گفتگوها";
        // Chat, profile and ticket have no button of their own in the sidebar; they belong to a
        // conversation, so the conversations button stays lit.
        QTest::newRow("chat") << "chat"
                              << "conversations"
                              << "گفتگو";
        QTest::newRow("profile") << "profile"
                                 << "conversations"
                                 << "پروفایل مشتری";
        QTest::newRow("ticket") << "ticket"
                                << "conversations"
                                << "تیکت";
        QTest::newRow("contacts") << "contacts"
                                  << "contacts"
                                  << "مخاطبین";
        QTest::newRow("dashboard") << "dashboard"
                                   << "dashboard"
                                   << "داشبورد";
        QTest::newRow("settings") << "settings"
                                  << "settings"
                                  << "تنظیمات";
    }

    void pages_in_order_and_highlight() {
        QFETCH(QString, name);
        QFETCH(QString, highlight);
        Fixture f({.demo_mode = true});
        const QStringList order{"conversations", "chat",      "profile", "ticket",
                                "contacts",      "dashboard", "settings"};
        // The names are known before the pages are: the list has all seven while the stack holds a
        // single widget.
        QCOMPARE(f.window->page_names(), order);
        // Only the inbox comes with the window; a page is built when first shown.
        QCOMPARE(page_stack(*f.window)->count(), 1);
        for (const QString& other : order) {
            QCOMPARE(f.window->page(other) != nullptr, other == QStringLiteral("conversations"));
        }
        QCOMPARE(f.window->current_page_name(), QStringLiteral("conversations"));

        f.window->show_page(name);
        QWidget* shown_page = f.window->page(name);
        QVERIFY(shown_page);
        QCOMPARE(page_stack(*f.window)->currentWidget(), shown_page);
        QFETCH(QString, title);
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(shown_page);
        QCOMPARE(page->role(), QAccessible::Pane);
        QCOMPARE(page->text(QAccessible::Name), title);
        QCOMPARE(QAccessible::queryAccessibleInterface(f.window.get())->text(QAccessible::Name),
                 title + QStringLiteral(" — ورزانو"));
        // Goes through the whole sidebar, so a button left lit from the page before would be
        // noticed too.
        for (const NavDestination& entry : NavigationSidebar::DESTINATIONS) {
            const QString destination = QString::fromUtf8(entry.destination);
            QCOMPARE(sidebar(*f.window)->button(destination)->is_selected(),
                     destination == highlight);
        }

        // An unknown name changes neither the page nor the highlight.
        f.window->show_page(QStringLiteral("inbox"));
        QCOMPARE(f.window->current_page_name(), name);
        QVERIFY(sidebar(*f.window)->button(highlight)->is_selected());

        // Built in any order, the pages stand in the navigation's order, each built once.
        for (auto it = order.crbegin(); it != order.crend(); ++it) {
            f.window->show_page(*it);
        }
        QCOMPARE(f.window->page(name), shown_page);
        QCOMPARE(page_stack(*f.window)->count(), order.size());
        for (int i = 0; i < order.size(); ++i) {
            QCOMPARE(page_stack(*f.window)->widget(i), f.window->page(order.at(i)));
        }
    }

    void window_frame() {
        Fixture f({.demo_mode = true});
        QCOMPARE(f.window->windowTitle(), QStringLiteral("ورزانو"));
        QCOMPARE(f.window->minimumSize(), QSize(1180, 760));
        QCOMPARE(f.window->size(), QSize(1600, 1000));
        QWidget* root = f.window->centralWidget();
        QCOMPARE(root->objectName(), QStringLiteral("appRoot"));
        f.show();
        // The navigation column ends at the window's right edge.
        const QRect column = sidebar(*f.window)->geometry();
        // QRect::right() is the last column inside the rectangle, left + width - 1. In a root 1600
        // wide the column therefore ends at 1599.
        QCOMPARE(column.right(), root->width() - 1);
        // The pages begin at the left edge: the layout runs from right to left, with the
        // navigation on the right.
        QCOMPARE(page_stack(*f.window)->geometry().left(), 0);
        QVERIFY(f.card()->is_connected());
    }

    // A row whose id cannot be read opens nothing and says so; the inbox
    // stays in front.
    void an_unreadable_id_opens_nothing_data() {
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<QString>("text");
        // An id in Persian digits is not converted; it is refused, and the message quotes it as it
        // came. With nothing to quote, the second row's message leaves the brackets out.
        QTest::newRow("persian digits")
            << QJsonValue(QStringLiteral("۱۳"))
            << QStringLiteral("این گفتگو باز نشد: شناسهٔ آن («۱۳») خوانا نیست.");
        QTest::newRow("missing") << QJsonValue()
                                 << QStringLiteral("این گفتگو باز نشد: شناسهٔ آن خوانا نیست.");
    }
    void an_unreadable_id_opens_nothing() {
        QFETCH(QJsonValue, id);
        QFETCH(QString, text);
        Fixture f({.demo_mode = true});
        f.show();
        QJsonObject record{{"visitor_name", "Sara"}};
        if (!id.isUndefined()) {
            record.insert("id", id);
        }
        // Emits the inbox's signal as a click on the row would, so the window's own handling of
        // the record is under test and not the list.
        Q_EMIT f.conversations_page()->open_conversation(record);
        QCOMPARE(f.window->current_page_name(), QStringLiteral("conversations"));
        // Id 0 is the state with no conversation open. A refused record must not leave a
        // half-opened one behind.
        QCOMPARE(f.window->conversation().id(), 0);
        QTRY_VERIFY(f.open_box());
        QCOMPARE(f.open_box()->windowTitle(), QStringLiteral("گفتگو"));
        QCOMPARE(f.open_box()->text(), shown(text));
    }

    // Walks through the connections between pages by emitting their signals and looking at which
    // page is in front. The steps build on each other: the conversation opened first is the one
    // the profile, ticket and chat pages work on afterwards.
    void page_signals_are_wired() {
        Fixture f({.demo_mode = true});
        QSignalSpy logout(f.window.get(), &MainWindow::logout_requested);

        // Opening a conversation builds the chat page; the others wait until shown.
        const QJsonObject conversation{
            {"id", 24}, {"status", "pending"}, {"visitor_name", "<b>Nima</b>"}};
        Q_EMIT f.conversations_page()->open_conversation(conversation);
        QCOMPARE(f.window->current_page_name(), QStringLiteral("chat"));
        QCOMPARE(f.window->conversation().id(), 24);
        // Named with its visitor, whose name is text.
        QCOMPARE(QAccessible::queryAccessibleInterface(f.window.get())->text(QAccessible::Name),
                 QStringLiteral("گفتگو با <b>Nima</b> — ورزانو"));
        QVERIFY(!f.window->page("ticket"));
        QVERIFY(!f.window->page("profile"));

        const QJsonObject visitor{{"name", "Sara"}};
        Q_EMIT f.chat_page()->profile_requested(visitor);
        QCOMPARE(f.window->current_page_name(), QStringLiteral("profile"));
        auto* profile = qobject_cast<CustomerProfilePage*>(f.window->page("profile"));
        QCOMPARE(profile->findChild<QLabel*>("visitorName")->text(), shown(QStringLiteral("Sara")));
        Q_EMIT profile->message_requested();
        QCOMPARE(f.window->current_page_name(), QStringLiteral("chat"));
        // An empty visitor is allowed here. The request only brings the profile page to the front
        // again, so that its Back can be tried.
        Q_EMIT f.chat_page()->profile_requested(QJsonObject());
        Q_EMIT profile->back_requested();
        QCOMPARE(f.window->current_page_name(), QStringLiteral("chat"));

        // The ticket page shows the open conversation, and what it changes
        // the chat shows too.
        Q_EMIT f.chat_page()->ticket_requested(f.window->conversation().record());
        QCOMPARE(f.window->current_page_name(), QStringLiteral("ticket"));
        auto* ticket = qobject_cast<TicketPage*>(f.window->page("ticket"));
        QVERIFY(ticket);
        auto* ticket_status = ticket->findChild<Badge*>("statusBadge");
        QCOMPARE(ticket_status->text(), shown(QStringLiteral("Pending")));
        // The click goes through a demo session request, hence the wait. The new status must then
        // be in the window's open conversation and on both pages: the ticket page reads Closed,
        // the chat page has its Persian word.
        ticket->findChild<QPushButton*>("closeButton")->click();
        QTRY_COMPARE(ticket_status->text(), shown(QStringLiteral("Closed")));
        QCOMPARE(f.window->conversation().record().value("status").toString(), "closed");
        QCOMPARE(f.chat_page()->findChild<QLabel*>("statusBadge")->text(), QStringLiteral("بسته"));
        Q_EMIT ticket->back_requested();
        QCOMPARE(f.window->current_page_name(), QStringLiteral("chat"));
        Q_EMIT f.chat_page()->back_requested();
        QCOMPARE(f.window->current_page_name(), QStringLiteral("conversations"));

        Q_EMIT sidebar(*f.window)->navigate(QStringLiteral("dashboard"));
        QCOMPARE(f.window->current_page_name(), QStringLiteral("dashboard"));
        // Signing out in the sidebar must reach the window's own signal exactly once; a doubled
        // connection would give 2.
        Q_EMIT sidebar(*f.window)->sign_out();
        QCOMPARE(logout.count(), 1);
    }

    // Whichever page first hears that the session is over, the window passes the text on through
    // one signal. The contacts and dashboard pages have to be shown first, because they do not
    // exist until then. Comparing the whole list proves the order and that none arrives twice.
    void page_auth_failures_end_the_session() {
        Fixture f({.demo_mode = true});
        QSignalSpy expired(f.window.get(), &MainWindow::session_expired);
        Q_EMIT f.conversations_page()->auth_failed(QStringLiteral("a"));
        Q_EMIT f.window->conversation().auth_failed(QStringLiteral("b"));
        Q_EMIT f.shown_page<ContactsPage>("contacts")->auth_failed("d");
        Q_EMIT f.shown_page<DashboardPage>("dashboard")->auth_failed("e");
        QStringList texts;
        for (const QList<QVariant>& call : expired) {
            texts << call.at(0).toString();
        }
        QCOMPARE(texts, (QStringList{"a", "b", "d", "e"}));
    }

    void unread_box_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0
                              << QStringLiteral(
                                     "پیام خوانده‌نشده‌ای ندارید.");
        QTest::newRow("some") << 12
                              << QStringLiteral("12 پیام خوانده‌نشده دارید.");
    }

    void unread_box() {
        QFETCH(int, total);
        QFETCH(QString, text);
        Fixture f({.signin_total = total});
        // The badge reply repeats the sign-in total, so the first reconciliation cannot change the
        // number while the box is being checked.
        f.server.script(QStringLiteral("badge"), badge_reply(total));
        f.show();
        Q_EMIT f.conversations_page()->notification_clicked();
        // The box is there as soon as the signal returns, without a wait. It must not run an event
        // loop of its own, or the test would stand still at the line above.
        QMessageBox* box = f.open_box();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("اعلان‌ها"));
        QCOMPARE(box->text(), shown(text));
        QCOMPARE(box->icon(), QMessageBox::Information);
        box->close();
    }

    void account_follows_the_session() {
        Fixture f({.demo_mode = true});
        AccountFooter* footer = sidebar(*f.window)->findChild<AccountFooter*>("accountFooter");
        QCOMPARE(footer->findChild<QLabel*>("footerName")->text(),
                 shown(QStringLiteral("Nima Farahani")));
        QCOMPARE(footer->findChild<QLabel*>("footerRole")->text(),
                 shown(QStringLiteral("Support Agent")));
        QVERIFY(f.badge()->isHidden());

        // A second sign-in over a living window: name, role and badge must follow the state
        // without the window being built anew. The role is shown in words, so team_lead becomes
        // Team Lead.
        f.state.apply_login(QJsonObject{{"token", "x"},
                                        {"user", QJsonObject{{"name", "Leila"}}},
                                        {"workspace", QJsonObject{{"role", "team_lead"}}},
                                        {"total_unread", 6}});
        QCOMPARE(footer->findChild<QLabel*>("footerName")->text(), shown(QStringLiteral("Leila")));
        QCOMPARE(footer->findChild<QLabel*>("footerRole")->text(),
                 shown(QStringLiteral("Team Lead")));
        QCOMPARE(f.badge()->text(), QStringLiteral("6"));

        // An account without a name shows the placeholder operator.
        f.state.clear();
        QCOMPARE(footer->findChild<QLabel*>("footerName")->text(),
                 shown(QString::fromUtf8(PLACEHOLDER_OPERATOR_NAME)));
        QCOMPARE(footer->findChild<QLabel*>("footerRole")->text(),
                 shown(QStringLiteral("Operator")));
        QVERIFY(f.badge()->isHidden());
    }

    // Successive reconciliations: balloons only for growth over the last
    // reconciled total, which starts at the sign-in total.
    void badge_growth_data() {
        // The columns are the sign-in total, the server's answers in order, the balloons expected
        // and the badge at the end. An empty badge text stands for a hidden badge and a total of
        // 0.
        QTest::addColumn<int>("signin_total");
        QTest::addColumn<IntList>("replies");
        QTest::addColumn<QStringList>("balloons");
        QTest::addColumn<QString>("badge");
        // The answer 3 equals the sign-in total and is silent; 5 is 2 more and gives one balloon.
        QTest::newRow("3 then 5") << 3 << IntList{3, 5}
                                  << QStringList{DesktopNotifier::balloon_text(2, 5).value()}
                                  << "5";
        QTest::newRow("5 then 2") << 5 << IntList{5, 2} << QStringList{} << "2";
        QTest::newRow("first after sign-in")
            << 4 << IntList{6} << QStringList{DesktopNotifier::balloon_text(2, 6).value()} << "6";
        // From 0 to 3 announces 3. The drop to 1 is silent but moves the base, so the 2 after it
        // counts as 1 new message and not as less than the earlier 3.
        QTest::newRow("down then up again")
            << 0 << IntList{3, 1, 2}
            << QStringList{DesktopNotifier::balloon_text(3, 3).value(),
                           DesktopNotifier::balloon_text(1, 2).value()}
            << "2";
        // A count of -4 is taken as 0, which is less than the sign-in total of 2, so no balloon
        // appears and the badge goes away.
        QTest::newRow("negative is none") << 2 << IntList{-4} << QStringList{} << "";
    }

    void badge_growth() {
        QFETCH(int, signin_total);
        QFETCH(IntList, replies);
        QFETCH(QStringList, balloons);
        QFETCH(QString, badge);

        Fixture f({.signin_total = signin_total});
        std::vector<ScriptedReply> scripted;
        for (int unread : replies) {
            scripted.push_back(badge_reply(unread));
        }
        f.server.script(QStringLiteral("badge"), scripted);
        f.show();
        // The first reconciliation runs on its own shortly after the window opens.
        f.wait_for_badges(1);
        // The first answer was used up by the reconciliation the window starts itself, so the loop
        // begins with the second. Waiting for i + 1 requests in every round keeps them from
        // folding together and skipping an answer.
        for (int i = 1; i < replies.size(); ++i) {
            f.window->unread().refresh_after_restore();
            f.wait_for_badges(i + 1);
        }
        QCOMPARE(f.balloon_texts(), balloons);
        QCOMPARE(f.state.total_unread(), badge.isEmpty() ? 0 : badge.toInt());
        // Asks whether the badge itself is hidden within the window, whatever the state of the
        // window on the screen.
        QCOMPARE(f.badge()->isVisibleTo(f.window.get()), !badge.isEmpty());
        if (!badge.isEmpty()) {
            QCOMPARE(f.badge()->text(), badge);
        }
        QVERIFY(f.card()->is_connected());
    }

    // Replies that do not carry a usable count leave every count as it was;
    // the next good reply is measured against the sign-in total.
    void unusable_badge_reply_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("connected");
        // Without a count, or with ok false, the reply is treated as a failure and the card shows
        // disconnected. In the third row the server did answer properly, so the card stays
        // connected although the text "many" is no number.
        QTest::newRow("no unread") << QByteArray(R"({"ok":true,"open":3})") << false;
        QTest::newRow("ok false") << QByteArray(R"({"ok":false,"unread":9})") << false;
        QTest::newRow("unreadable count") << QByteArray(R"({"ok":true,"unread":"many"})") << true;
    }

    void unusable_badge_reply() {
        QFETCH(QByteArray, body);
        QFETCH(bool, connected);
        Fixture f({.signin_total = 4});
        f.server.script(QStringLiteral("badge"),
                        std::vector{ScriptedReply::json(body), badge_reply(5)});
        f.show();
        f.wait_for_badges(1);
        QCOMPARE(f.card()->is_connected(), connected);
        QCOMPARE(f.state.total_unread(), 4);
        QCOMPARE(f.badge()->text(), QStringLiteral("4"));
        QVERIFY(f.balloon_texts().isEmpty());

        // The good reply of 5 must announce 1 new message: the base is still the 4 of the sign-in.
        // Had the bad reply reset it to 0, the balloon would speak of 5.
        f.window->unread().refresh_after_restore();
        f.wait_for_badges(2);
        QVERIFY(f.card()->is_connected());
        QCOMPARE(f.balloon_texts(), QStringList{DesktopNotifier::balloon_text(1, 5).value()});
    }

    // A status of -1 is no HTTP code but asks for a dropped connection. An empty third column
    // means that the session goes on. The last column is the beginning of the log line, not all of
    // it.
    void badge_failures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expired");
        QTest::addColumn<QString>("line");
        QTest::newRow("token expired")
            << 401 << QByteArray(R"({"ok":false,"error":"نشست تمام شد","code":"token_expired"})")
            << QStringLiteral("نشست تمام شد")
            << QStringLiteral("[MainWindow] API reconciliation failed: ApiError نشست تمام شد");
        // The code in the body counts, not just the HTTP status: invalid_token ends the session
        // even when it comes with 200.
        QTest::newRow("invalid token code")
            << 200 << QByteArray(R"({"ok":false,"error":"bad token","code":"invalid_token"})")
            << QStringLiteral("bad token")
            << QStringLiteral("[MainWindow] API reconciliation failed: ApiError bad token");
        QTest::newRow("connection dropped")
            << -1 << QByteArray() << QString()
            << QStringLiteral("[MainWindow] API reconciliation failed: ApiError ");
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"ok":false,"error":"boom"})") << QString()
            << QStringLiteral("[MainWindow] API reconciliation failed: ApiError boom");
    }

    void badge_failures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expired);
        QFETCH(QString, line);
        Fixture f({.signin_total = 2});
        QSignalSpy ended(f.window.get(), &MainWindow::session_expired);
        ScriptedReply reply = ScriptedReply::json(body, status < 0 ? 200 : status);
        // The reply gets 200 in the dropped case merely to have a valid status, as the connection
        // is cut instead of answered.
        reply.drop_connection = status < 0;
        f.server.script(QStringLiteral("badge"), reply);
        // The capture has to begin before the window is shown, because the failing reconciliation
        // runs while show() and the wait spin the event loop.
        StdoutCapture output;
        f.show();
        f.wait_for_badges(1);
        const QStringList lines = output.text().split(u'\n');
        // Other lines may be printed as well, so one line with the right beginning is enough. For
        // the dropped connection the rest of the line is left open.
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QString& printed) { return printed.startsWith(line); }),
                 qPrintable(output.text()));
        QVERIFY(!f.card()->is_connected());
        // A failure leaves the total at its sign-in value. Whether the session ends as well
        // depends on the kind of failure: a server error or a lost connection must not sign the
        // operator out.
        QCOMPARE(f.state.total_unread(), 2);
        if (expired.isEmpty()) {
            QCOMPARE(ended.count(), 0);
        } else {
            QCOMPARE(ended.count(), 1);
            QCOMPARE(ended.at(0).at(0).toString(), expired);
        }
    }

    // However many forced calls arrive while a request runs, they fold into
    // one follow-up, and the page refreshes once after it, with every batch.
    void sync_batches_fold_into_one_follow_up_data() {
        QTest::addColumn<bool>("on_chat");
        QTest::addColumn<QJsonArray>("first");
        QTest::addColumn<QJsonArray>("second");
        QTest::addColumn<QString>("refresh_action");
        // With the inbox in front, the refresh reloads the list whichever conversations the
        // batches name.
        QTest::newRow("conversations list")
            << false << sync_batch({5}) << sync_batch({6}) << "conversations";
        // Conversation 12 is the open one and is named in the first batch only. The refresh after
        // the follow-up must still know of it, so the second batch may not replace the first.
        QTest::newRow("open chat in first batch")
            << true << sync_batch({12}) << sync_batch({7}) << "messages";
        QTest::newRow("open chat in second batch")
            << true << sync_batch({7}) << sync_batch({9, 12}) << "messages";
    }

    void sync_batches_fold_into_one_follow_up() {
        QFETCH(bool, on_chat);
        QFETCH(QJsonArray, first);
        QFETCH(QJsonArray, second);
        QFETCH(QString, refresh_action);

        Fixture f({.signin_total = 1, .sync_enabled = true});
        // The first answer takes 700 ms. That is the time in which the later batches must arrive
        // for them to fold into one follow-up.
        f.server.script(QStringLiteral("badge"), std::vector{badge_reply(2, 700), badge_reply(4)});
        if (on_chat) {
            Q_EMIT f.conversations_page()->open_conversation(QJsonObject{{"id", 12}});
        }
        f.show();
        f.window->unread().handle_sync_messages(first);
        QTRY_COMPARE(f.count("badge"), 1);
        f.window->unread().handle_sync_messages(second);
        // An entry that is no object must be tolerated. It is one more forced call during the
        // running request, and it still must not lead to a third badge request.
        f.window->unread().handle_sync_messages(QJsonArray{QJsonValue("not an object")});
        // Only the slow first request is still running: whatever a page
        // loaded on its own when it was shown is behind this mark.
        QTRY_COMPARE(active_task_count(), 1);
        const int mark = f.server.request_count();

        // Four occasions, the window's own first reconciliation and three batches, end in exactly
        // two requests.
        f.wait_for_badges(2);
        QTRY_COMPARE(f.actions_since(mark).count(refresh_action), 1);
        // Gives a second refresh time to show up before the list of actions is compared.
        spin_event_loop(150);
        // The mark was taken while the first badge request was running, so the badge in this list
        // is the follow-up. It must come before the refresh, and each of them once. The filter
        // leaves out requests that have nothing to do with this, such as members.
        QCOMPARE(
            f.actions_since(mark).filter(QRegularExpression("^(badge|conversations|messages)$")),
            (QStringList{"badge", refresh_action}));
        // The balloon comes from the follow-up's count, before the refresh.
        QCOMPARE(f.balloon_texts(), (QStringList{DesktopNotifier::balloon_text(1, 2).value(),
                                                 DesktopNotifier::balloon_text(2, 4).value()}));
        QCOMPARE(f.state.total_unread(), 4);
    }

    void chat_refresh_concerns_its_conversation_data() {
        QTest::addColumn<QJsonArray>("batch");
        QTest::addColumn<bool>("polls");
        // The open conversation is 12. A batch that names others alone gives the chat nothing new
        // to load.
        QTest::newRow("other conversations") << sync_batch({7, 9}) << false;
        QTest::newRow("without conversation id") << sync_batch({QJsonValue()}) << true;
        // Text without a number, a negative number and null are no ids. With no usable id left the
        // batch could concern the open chat, so it polls to be sure.
        QTest::newRow("malformed ids count as none")
            << sync_batch({QJsonValue("abc"), QJsonValue(-3), QJsonValue::Null}) << true;
        QTest::newRow("its conversation") << sync_batch({7, 12}) << true;
        // The id 12 as a string means the same conversation as the number.
        QTest::newRow("its conversation as text") << sync_batch({QJsonValue("12")}) << true;
    }

    void chat_refresh_concerns_its_conversation() {
        QFETCH(QJsonArray, batch);
        QFETCH(bool, polls);
        Fixture f({.signin_total = 0, .sync_enabled = true});
        f.server.script(QStringLiteral("badge"), badge_reply(0));
        f.server.script(QStringLiteral("messages"),
                        ScriptedReply::json(R"({"ok":true,"messages":[]})"));
        Q_EMIT f.conversations_page()->open_conversation(QJsonObject{{"id", 12}});
        f.show();
        f.wait_for_badges(1);
        // The opening's own first load is not a refresh.
        QTRY_VERIFY(f.count("messages") == 1 && !f.window->conversation().loading_messages());
        f.window->unread().handle_sync_messages(batch);
        f.wait_for_badges(2);
        spin_event_loop(100);
        // One request belongs to the opening; a second one appears only if the batch concerned the
        // chat. The 100 ms before this give an unwanted one the chance to be sent.
        QCOMPARE(f.count("messages"), polls ? 2 : 1);
        if (polls) {
            QCOMPARE(f.server.requests_for("messages").back().query_value("conversation_id"),
                     QStringLiteral("12"));
        }
    }

    void minimised_window_drops_the_refresh() {
        Fixture f({.signin_total = 1, .sync_enabled = true});
        f.server.script(QStringLiteral("badge"), std::vector{badge_reply(1), badge_reply(3)});
        f.server.script(QStringLiteral("messages"),
                        ScriptedReply::json(R"({"ok":true,"messages":[]})"));
        Q_EMIT f.conversations_page()->open_conversation(QJsonObject{{"id", 12}});
        f.show();
        f.wait_for_badges(1);
        // The opening's own first load is not a refresh.
        QTRY_VERIFY(f.count("messages") == 1 && !f.window->conversation().loading_messages());
        // Minimised, the window still reconciles, since a balloon is most useful then: the total
        // goes from 1 to 3 and is announced. Reloading a page nobody sees is what gets left out.
        f.window->showMinimized();
        QTRY_VERIFY(f.window->isMinimized());

        f.window->unread().handle_sync_messages(sync_batch({7}));
        f.wait_for_badges(2);
        spin_event_loop(100);
        QCOMPARE(f.balloon_texts(), QStringList{DesktopNotifier::balloon_text(2, 3).value()});
        QCOMPARE(f.badge()->text(), QStringLiteral("3"));
        QCOMPARE(f.count("messages"), 1);

        // The batch was dropped: after the restore no conversation id is left
        // to compare, so the chat polls (it would not for conversation 7).
        f.window->showNormal();
        QTRY_VERIFY(!f.window->isMinimized());
        f.window->unread().refresh_after_restore();
        QTRY_COMPARE(f.count("messages"), 2);
        f.wait_for_badges(3);
    }

    // A follow-up that the gates turn away keeps the page refresh waiting
    // until a later reconciliation finishes.
    void refused_follow_up_keeps_the_refresh_pending() {
        // The window is not shown at first and sync is off, which together close the gates for
        // anything but forced calls.
        Fixture f({.signin_total = 0, .badge_poll_ms = 600000});
        f.server.script(QStringLiteral("badge"),
                        std::vector{badge_reply(0), badge_reply(1, 400), badge_reply(2)});
        f.wait_for_badges(1);
        // Forced, so it goes out although the window is hidden. Its answer takes 400 ms, and the
        // batch for conversation 6 arrives in that time and asks for a follow-up.
        f.window->unread().handle_sync_messages(sync_batch({5}));
        QTRY_COMPARE(f.count("badge"), 2);
        f.window->unread().handle_sync_messages(sync_batch({6}));
        f.wait_for_badges(2);
        // Hidden and without sync: the follow-up did not go out, nothing refreshed.
        spin_event_loop(300);
        QCOMPARE(f.count("badge"), 2);
        QCOMPARE(f.count("conversations"), 0);

        // Shown, the inbox loads once by itself; the waiting refresh is one more.
        f.show();
        QTRY_COMPARE(f.count("conversations"), 1);
        QTRY_VERIFY(f.conversations_page()->findChild<QLabel*>("emptyText")->isVisible());
        // Ticks of 40 ms stand in for the real poll. Now that the window is shown the gates let
        // them through, and the first reconciliation to finish releases the refresh that was held
        // back.
        f.badge_timer()->setInterval(40);
        QTRY_COMPARE(f.count("conversations"), 2);
        // At least three, as several ticks may have passed before the check.
        QVERIFY(f.count("badge") >= 3);
        f.badge_timer()->stop();
        // A tick just before the stop may still be on its way to the server.
        QTRY_COMPARE_WITH_TIMEOUT(active_task_count(), 0, 5000);
        f.wait_for_badges(f.count("badge"));
        // Still 2 after further ticks: the pending refresh is used up once and is not repeated by
        // later reconciliations.
        QCOMPARE(f.count("conversations"), 2);
    }

    // The dashboard reads the unread total too: its figure reaches the badge
    // and the tray as a reconciliation's would, and the reconciliation that
    // then finds the same total announces nothing again.
    void dashboard_total_is_announced_once() {
        Fixture f({.signin_total = 2});
        // The first answer is for the window's own reconciliation, the second for the dashboard.
        // The third request, further down, is expected to find 5 again.
        f.server.script(QStringLiteral("badge"), std::vector{badge_reply(2), badge_reply(5)});
        f.server.script(QStringLiteral("reports"), ScriptedReply::json(R"({"ok":true})"));
        f.show();
        f.wait_for_badges(1);
        QVERIFY(f.balloon_texts().isEmpty());

        f.window->show_page(QStringLiteral("dashboard"));
        f.wait_for_badges(2);
        QTRY_COMPARE(f.state.total_unread(), 5);
        QCOMPARE(f.badge()->text(), QStringLiteral("5"));
        // From 2 to 5 is a growth of 3, announced at the dashboard's reading. That figure also
        // becomes the new base, which is why the list of balloons is the same after the next
        // reconciliation.
        QCOMPARE(f.balloon_texts(), QStringList{DesktopNotifier::balloon_text(3, 5).value()});

        f.window->unread().refresh_after_restore();
        f.wait_for_badges(3);
        QCOMPARE(f.balloon_texts(), QStringList{DesktopNotifier::balloon_text(3, 5).value()});
    }

    void growth_without_a_notifier() {
        Fixture f({.signin_total = 1});
        // A second window over the same client and state, this time without a notifier. The growth
        // from 1 to 4 must reach the state and its badge without relying on one. Being a local
        // declared after the fixture, it is destroyed before the client it uses.
        MainWindow window(*f.api, f.state, nullptr, false, f.config);
        f.server.script(QStringLiteral("badge"), badge_reply(4));
        window.show();
        QTRY_COMPARE(f.state.total_unread(), 4);
        QCOMPARE(sidebar(window)->button("conversations")->findChild<Badge*>("navBadge")->text(),
                 QStringLiteral("4"));
    }

    // Without sync the timer does its work while the window is open, minimised included, and rests
    // while it is hidden. With sync on, ticks go through even for a hidden window.
    void timer_gates_data() {
        QTest::addColumn<bool>("sync_enabled");
        QTest::addColumn<QString>("shown"); // hidden, minimised, normal
        QTest::addColumn<bool>("ticks_reconcile");
        QTest::newRow("timers, hidden") << false << "hidden" << false;
        QTest::newRow("timers, minimised") << false << "minimised" << true;
        QTest::newRow("timers, shown") << false << "normal" << true;
        QTest::newRow("sync, hidden") << true << "hidden" << true;
    }

    void timer_gates() {
        QFETCH(bool, sync_enabled);
        QFETCH(QString, shown);
        QFETCH(bool, ticks_reconcile);
        Fixture f({.signin_total = 0, .sync_enabled = sync_enabled, .badge_poll_ms = 3000});
        f.server.script(QStringLiteral("badge"), badge_reply(0));
        // The configured poll time applies without sync. With sync the timer is just a check in
        // the background and has its own fixed interval.
        QCOMPARE(f.badge_timer()->interval(),
                 sync_enabled ? UnreadReconciler::BADGE_RECONCILE_MS : 3000);
        QVERIFY(f.badge_timer()->isActive());
        // For "hidden" neither branch applies and the window stays unshown.
        if (shown == "normal") {
            f.show();
        } else if (shown == "minimised") {
            f.window->showMinimized();
        }
        // The forced first reconciliation runs whatever the gates say.
        f.wait_for_badges(1);
        // Short ticks so the test does not wait for real intervals.
        f.badge_timer()->setInterval(40);
        if (ticks_reconcile) {
            // Three are the forced first request and two from ticks, which shows that the timer
            // goes on after its first one.
            QTRY_VERIFY_WITH_TIMEOUT(f.count("badge") >= 3, 5000);
        } else {
            // About ten ticks of 40 ms fit into this wait, and the gates must turn all of them
            // away.
            spin_event_loop(400);
            QCOMPARE(f.count("badge"), 1);
        }
    }

    void sync_fallback_reconciles_at_once() {
        Fixture f({.signin_total = 0, .sync_enabled = true, .badge_poll_ms = 3000});
        f.server.script(QStringLiteral("badge"), badge_reply(0));
        f.wait_for_badges(1);
        QCOMPARE(f.badge_timer()->interval(), UnreadReconciler::BADGE_RECONCILE_MS);

        // Hidden and without sync: only the forced call gets through.
        f.window->unread().set_sync_enabled(false);
        QCOMPARE(f.badge_timer()->interval(), 3000);
        f.wait_for_badges(2);

        // The way back changes the interval alone: the number of requests must still be 2 after
        // the wait.
        f.window->unread().set_sync_enabled(true);
        QCOMPARE(f.badge_timer()->interval(), UnreadReconciler::BADGE_RECONCILE_MS);
        spin_event_loop(100);
        QCOMPARE(f.count("badge"), 2);
    }

    void demo_mode_reconciles_with_the_demo_session() {
        // The sample session signs in with 8 unread; its inbox holds 7.
        Fixture f({.signin_total = 8, .demo_mode = true, .badge_poll_ms = 40});
        f.show();
        // The first reconciliation corrects 8 to 7. That is a drop, so no balloon appears, and the
        // quick polls every 40 ms keep finding the same 7.
        QTRY_COMPARE(f.state.total_unread(), 7);
        QCOMPARE(f.badge()->text(), QStringLiteral("7"));
        QVERIFY(f.card()->is_connected());
        f.window->unread().refresh_after_restore();
        spin_event_loop(200);
        QCOMPARE(f.state.total_unread(), 7);
        QVERIFY(f.balloon_texts().isEmpty());

        // A status change goes to the demo session like any other call.
        f.account_menu()->actions().at(1)->trigger();
        QTRY_COMPARE(f.state.user().status, QStringLiteral("offline"));
        // The scripted server stands ready but must not have been asked anything, in this test
        // from start to end.
        QCOMPARE(f.server.request_count(), 0);
    }

    void status_change_data() {
        // Entry 0 of the menu asks for online and entry 1 for offline. An empty box or expired
        // column means that no message box appears or that the session goes on.
        QTest::addColumn<int>("action"); // footer menu entry
        QTest::addColumn<int>("http");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("status"); // empty: unchanged
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("expired");
        QTest::newRow("reply names the status")
            << 1 << 200 << QByteArray(R"({"ok":true,"status":"offline"})") << "offline"
            << ""
            << "";
        // If the reply does not name a status, the one that was asked for is taken over.
        QTest::newRow("reply without status")
            << 0 << 200 << QByteArray(R"({"ok":true})") << "online"
            << ""
            << "";
        QTest::newRow("server refuses")
            << 1 << 500 << QByteArray(R"({"ok":false,"error":"وضعیت تغییر نکرد"})") << ""
            << "وضعیت تغییر نکرد"
            << "";
        // The expected text keeps the tags as plain characters, has &amp; turned into & and has
        // lost the direction override U+202E, which could otherwise reorder what is read.
        QTest::newRow("server's markup")
            << 1 << 500 << QByteArray("{\"ok\":false,\"error\":\"<b>boom</b> &amp; \\u202Eok\"}")
            << ""
            << "<b>boom</b> & ok"
            << "";
        // A 401 ends the session and shows no box about the status, since the operator is sent
        // away from the window anyway.
        QTest::newRow("session gone")
            << 1 << 401 << QByteArray(R"({"ok":false,"error":"expired"})") << ""
            << ""
            << "expired";
    }

    void status_change() {
        QFETCH(int, action);
        QFETCH(int, http);
        QFETCH(QByteArray, body);
        QFETCH(QString, status);
        QFETCH(QString, box);
        QFETCH(QString, expired);
        Fixture f({.signin_total = 0});
        f.server.script(QStringLiteral("badge"), badge_reply(0));
        f.server.script(QStringLiteral("set_status"), ScriptedReply::json(body, http));
        QSignalSpy ended(f.window.get(), &MainWindow::session_expired);
        QSignalSpy changed(&f.state, &AppState::status_changed);
        f.show();
        // Busy is neither of the two choices, so both are real changes, and an unchanged status is
        // recognisable as busy. Clearing the spy drops the signal this preparation caused.
        f.state.set_status(QStringLiteral("busy"));
        changed.clear();

        f.account_menu()->actions().at(action)->trigger();
        QTRY_COMPARE(f.count("set_status"), 1);
        const RecordedRequest request = f.server.requests_for("set_status").front();
        QCOMPARE(request.method, QStringLiteral("POST"));
        // The body is sent as form fields and carries the status of the chosen entry.
        QVERIFY(request.body.contains(action == 0 ? "status=online" : "status=offline"));
        QTRY_COMPARE(active_task_count(), 0);
        spin_event_loop(30);

        QCOMPARE(f.state.user().status, status.isEmpty() ? QStringLiteral("busy") : status);
        QCOMPARE(changed.count(), status.isEmpty() ? 0 : 1);
        QCOMPARE(ended.count(), expired.isEmpty() ? 0 : 1);
        if (!expired.isEmpty()) {
            QCOMPARE(ended.at(0).at(0).toString(), expired);
        }
        QMessageBox* shown = f.open_box();
        QCOMPARE(shown != nullptr, !box.isEmpty());
        if (shown) {
            QCOMPARE(shown->windowTitle(), QStringLiteral("وضعیت"));
            // The local variable hides the function of the same name, hence the leading colons.
            QCOMPARE(shown->text(), ::shown(box));
            // Plain text is what keeps markup from the server from being rendered in the box.
            QCOMPARE(shown->textFormat(), Qt::PlainText);
            QCOMPARE(shown->icon(), QMessageBox::Warning);
            shown->close();
        }
    }

    // The sidebar's menu and the settings page send through one status
    // action: a change from either holds the other, and a refusal is the
    // same single box on the window whichever control asked.
    void both_status_controls_are_one_action() {
        Fixture f({.signin_total = 0});
        f.server.script(QStringLiteral("badge"), badge_reply(0));
        ScriptedReply refused = ScriptedReply::json(R"({"ok":false,"error":"نشد"})", 500);
        // The delay leaves time to see the settings button held and to try a second choice before
        // the refusal arrives.
        refused.delay_ms = 300;
        f.server.script(QStringLiteral("set_status"), refused);
        f.show();
        auto* settings = f.shown_page<SettingsPage>(QStringLiteral("settings"));
        auto* button = settings->findChild<QPushButton*>(QStringLiteral("statusButton"));
        QVERIFY(button->isEnabled());

        // Triggers the offline entry of the sidebar's menu. The settings button must be disabled
        // as soon as this returns, before any reply.
        sidebar(*f.window)
            ->findChild<QMenu*>(QStringLiteral("accountMenu"))
            ->actions()
            .at(1)
            ->trigger();
        QVERIFY(!button->isEnabled());
        // A choice made meanwhile is dropped, not queued.
        settings->choose_status(QStringLiteral("offline"));
        QTRY_VERIFY(button->isEnabled());
        // The choice made during the request must not show up as a second request once the first
        // has failed.
        QCOMPARE(f.count("set_status"), 1);
        QTRY_VERIFY(f.open_box());
        QCOMPARE(f.open_box()->text(), shown(QStringLiteral("نشد")));

        settings->choose_status(QStringLiteral("offline"));
        QVERIFY(!button->isEnabled());
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(f.count("set_status"), 2);
        // The box of the first refusal is still open, and the second must not put another one on
        // top of it.
        QCOMPARE(f.window->findChildren<QMessageBox*>().size(), 1);
        // Two refusals later the operator still has the status from the sign-in; it is not changed
        // ahead of the server's answer.
        QCOMPARE(f.state.user().status, QStringLiteral("online"));
    }

    // A balloon names the visitor of the one conversation the new messages
    // came from, or counts the conversations; a click brings the window to
    // the front with that conversation, or the inbox.
    void balloon_click_opens_what_it_spoke_of_data() {
        QTest::addColumn<QJsonArray>("batch");
        QTest::addColumn<QString>("balloon");
        QTest::addColumn<QString>("page");
        QTest::addColumn<qint64>("conversation");
        // With a single conversation the title is the visitor and the body the message itself,
        // even though the total grew by 2.
        QTest::newRow("one conversation")
            << QJsonArray{visitor_message(12, "Sara Ahmadi", "سلام، سفارشم رسید؟")}
            << "Sara Ahmadi | سلام، سفارشم رسید؟"
            << "chat" << qint64(12);
        // The 2 counts the conversations in the batch, while the 3 is the total from the badge
        // reply. There is no single conversation to open, so the click leads to the inbox.
        QTest::newRow("several conversations")
            << QJsonArray{visitor_message(12, "Sara Ahmadi", "a"), visitor_message(7, "Ali", "b")}
            << QStringLiteral(
                   "ورزانو | پیام‌های جدید از 2 گفتگو — مجموع "
                   "خوانده‌نشده: 3")
            << "conversations" << qint64(0);
    }

    void balloon_click_opens_what_it_spoke_of() {
        QFETCH(QJsonArray, batch);
        QFETCH(QString, balloon);
        QFETCH(QString, page);
        QFETCH(qint64, conversation);
        Fixture f({.signin_total = 1, .sync_enabled = true});
        f.server.script(QStringLiteral("badge"), std::vector{badge_reply(1), badge_reply(3)});
        f.show();
        f.wait_for_badges(1);
        f.window->unread().handle_sync_messages(batch);
        f.wait_for_badges(2);
        QCOMPARE(f.balloons_shown(), QStringList{balloon});

        // Another page in front and a minimised window make sure that the click has to do both:
        // bring the window back and change the page.
        f.window->show_page(QStringLiteral("dashboard"));
        f.window->showMinimized();
        QTRY_VERIFY(f.window->isMinimized());
        // Stands in for the desktop's report of a click, which a test cannot cause without a real
        // tray.
        Q_EMIT f.notifier->tray_icon()->messageClicked();
        QTRY_VERIFY(!f.window->isMinimized());
        QCOMPARE(f.window->current_page_name(), page);
        if (conversation != 0) {
            QCOMPARE(f.window->conversation().id(), conversation);
            // Opening from a balloon must load the messages like any other opening, and for the
            // right conversation.
            QTRY_VERIFY(!f.server.requests_for("messages").empty());
            QCOMPARE(f.server.requests_for("messages").back().query_value("conversation_id"),
                     QString::number(conversation));
        }
        QTRY_COMPARE_WITH_TIMEOUT(active_task_count(), 0, 5000);
    }

    // A reconciliation announces the messages that arrived before it was
    // sent; later ones wait for the follow-up, and those of a failed one for
    // the next that succeeds.
    void balloons_come_with_the_reconciliation_that_counted_them_data() {
        QTest::addColumn<int>("middle_status");
        QTest::addColumn<QStringList>("balloons");
        // The middle request was sent after Sara's message and before Ali's, so it announces Sara
        // alone, and the follow-up announces Ali.
        QTest::newRow("arrivals during a reconciliation")
            << 200 << QStringList{"Sara | a", "Ali | b"};
        // The failed request announces nothing. Sara's message waits and is announced together
        // with Ali's after the third answer, now as two conversations.
        QTest::newRow("a failed reconciliation hands them on")
            << 500
            << QStringList{
                   QStringLiteral("ورزانو | پیام‌های جدید از 2 گفتگو — "
                                  "مجموع خوانده‌نشده: 3")};
    }

    void balloons_come_with_the_reconciliation_that_counted_them() {
        QFETCH(int, middle_status);
        QFETCH(QStringList, balloons);
        Fixture f({.signin_total = 1, .sync_enabled = true});
        ScriptedReply middle = middle_status == 200
                                   ? badge_reply(2)
                                   : ScriptedReply::json(R"({"ok":false})", middle_status);
        // Slow, so the second message arrives while it runs.
        middle.delay_ms = 700;
        f.server.script(QStringLiteral("badge"),
                        std::vector{badge_reply(1), middle, badge_reply(3)});
        f.show();
        f.wait_for_badges(1);
        f.window->unread().handle_sync_messages({visitor_message(5, "Sara", "a")});
        QTRY_COMPARE(f.count("badge"), 2);
        f.window->unread().handle_sync_messages({visitor_message(6, "Ali", "b")});
        // Three requests: the window's first, the one for Sara's message and the follow-up that
        // Ali's message caused.
        f.wait_for_badges(3);
        QCOMPARE(f.balloons_shown(), balloons);
    }

    // The operator reading a conversation in the focused window gets no
    // balloon for it; others still do.
    void no_balloon_for_the_conversation_on_screen() {
        Fixture f({.signin_total = 0, .sync_enabled = true});
        // The total grows by one with each answer, so a missing balloon is due to the conversation
        // being on screen and not to a lack of growth.
        f.server.script(QStringLiteral("badge"), std::vector{badge_reply(0), badge_reply(1),
                                                             badge_reply(2), badge_reply(3)});
        Q_EMIT f.conversations_page()->open_conversation(QJsonObject{{"id", 12}});
        f.show();
        f.window->activateWindow();
        // Without an active window the chat would not count as being read, and the message for
        // conversation 12 would be announced.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.wait_for_badges(1);
        f.window->unread().handle_sync_messages({visitor_message(12, "Sara", "on screen")});
        f.wait_for_badges(2);
        QVERIFY(f.balloons_shown().isEmpty());
        f.window->unread().handle_sync_messages({visitor_message(7, "Ali", "elsewhere")});
        f.wait_for_badges(3);
        QCOMPARE(f.balloons_shown(), QStringList{"Ali | elsewhere"});
        // Behind the inbox the chat is not on screen any more.
        f.window->show_page(QStringLiteral("conversations"));
        f.window->unread().handle_sync_messages({visitor_message(12, "Sara", "again")});
        f.wait_for_badges(4);
        QCOMPARE(f.balloons_shown().last(), QStringLiteral("Sara | again"));
    }

    // Do not disturb shows in the sidebar's footer and silences the balloons.
    void do_not_disturb_in_the_footer() {
        Fixture f({.signin_total = 0, .sync_enabled = true});
        f.server.script(QStringLiteral("badge"), std::vector{badge_reply(0), badge_reply(2)});
        f.show();
        QWidget* quiet = sidebar(*f.window)->findChild<QWidget*>(QStringLiteral("footerQuiet"));
        QVERIFY(quiet);
        QVERIFY(!quiet->isVisible());
        f.window->notification_settings().set_do_not_disturb(true);
        // The mark in the footer follows the setting directly, in both directions, without a
        // server request.
        QVERIFY(quiet->isVisible());
        f.wait_for_badges(1);
        f.window->unread().handle_sync_messages({visitor_message(12, "Sara", "shh")});
        f.wait_for_badges(2);
        QVERIFY(f.balloons_shown().isEmpty());
        // Do not disturb holds back the balloon alone; the total still goes from 0 to 2.
        QCOMPARE(f.state.total_unread(), 2);
        f.window->notification_settings().set_do_not_disturb(false);
        QVERIFY(!quiet->isVisible());
    }

    // The reconciled total is what the desktop shows on the program's entry.
    void unread_total_on_the_program_entry() {
        Fixture f({.signin_total = 2});
        auto* count = f.window->findChild<DesktopUnreadCount*>();
        QVERIFY(count);
        // The sign-in total is shown from the start, before the window is visible or a request was
        // answered.
        QCOMPARE(count->shown(), qint64(2));
        f.server.script(QStringLiteral("badge"), badge_reply(5));
        f.show();
        f.wait_for_badges(1);
        QCOMPARE(count->shown(), qint64(5));
    }

    void sync_marks_the_card_connected() {
        Fixture f({.signin_total = 0, .sync_enabled = true});
        f.server.script(QStringLiteral("badge"), badge_reply(0));
        f.show();
        f.wait_for_badges(1);
        // Sets the card to disconnected by hand, so that the change back can come from the sync
        // call alone.
        f.window->set_connection_status(false);
        QVERIFY(!f.card()->is_connected());
        // Even an empty batch proves that the connection works. The card changes before the
        // reconciliation is answered, and the batch still causes one, which makes two badge
        // requests in all.
        f.window->unread().handle_sync_messages(QJsonArray());
        QVERIFY(f.card()->is_connected());
        f.wait_for_badges(2);
    }
};

// Creates the QApplication the windows need and then runs the slots in the order they are
// declared.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
