// The signed-in window in demo mode with the application's look, page by
// page, with each page's menus and message boxes open: rendered into
// build/screenshots/tour/, and every menu read where its text is drawn.

#include "app/api/mobile_api_client.h"
#include "app/background_task.h"
#include "app/data/demo/demo_data.h"
#include "app/main_window/main_window.h"
#include "app/models/message_model.h"
#include "app/pages/conversations/conversations_page.h"
#include "app/state/app_state.h"
#include "app/widgets/messages/message_view.h"
#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/navigation_sidebar.h"
#include "support/application_look.h"
#include "support/isolation.h"
#include "support/menu_ink.h"
#include "support/page_look.h"
#include "support/screenshots.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <memory>

namespace {

// Builds a signed-in demo window for a test function, drives it by real clicks and triggers, and
// saves what it shows. The tests create a Tour, move to a page, save it, and pass a button and an
// opening action to check_menu or check_box. Those wait for the popup, inspect it and close it
// again, so that the next search by name cannot find an old one. Most waits are retrying checks,
// because rows, layouts and popups arrive through the event loop. A failed check inside a helper
// leaves that helper alone; the test function carries on.
struct Tour {
    IsolatedEnvironment env;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    AppState state;
    // The window is built on references to the client and the state, so it has to be created after
    // them and destroyed before them.
    std::unique_ptr<MainWindow> window;

    Tour() {
        // Demo mode has to be set before the client and the window are given the configuration.
        config.demo_mode = true;
        api = std::make_unique<MobileApiClient>(config, QString::fromLatin1(DEMO_TOKEN));
        // The login is applied before the window exists, so the window starts with a signed-in
        // state.
        state.apply_login(DEMO_LOGIN_PAYLOAD());
        window = std::make_unique<MainWindow>(*api, state, nullptr, false, config);
        window->show();
    }
    // The window's calls to the demo session end before the client goes.
    ~Tour() {
        // The window goes first, so it can start no more calls; then running tasks get up to ten
        // seconds to finish while the client they use is still alive.
        window.reset();
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }

    // The page is looked up at the time of the call, so a pointer taken earlier still means the
    // old page after a switch.
    QWidget* page() const { return window->findChild<QStackedWidget*>()->currentWidget(); }

    // A button of the page on show.
    QAbstractButton* button(const char* name) const {
        return page()->findChild<QAbstractButton*>(QLatin1String(name));
    }

    // The inbox's first sample conversation, opened by a click on its row.
    void open_first_conversation() {
        window->show_page(QStringLiteral("conversations"));
        auto* list = page()->findChild<QAbstractItemView*>();
        // The rows arrive after the page is shown, and there is nothing to click until the first
        // one is there.
        QTRY_VERIFY(list && list->model() && list->model()->rowCount() > 0);
        const QRect row = list->visualRect(list->model()->index(0, 0));
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTRY_COMPARE(window->current_page_name(), QStringLiteral("chat"));
        QTRY_VERIFY(page()->findChild<MessageView*>()->model()->rowCount() > 0);
    }

    void save_page(const QString& name) {
        // Saving earlier could catch a half-finished layout or avatars without their pictures.
        QTRY_VERIFY(layout_settled(*window));
        QTRY_VERIFY(pictures_arrived());
        QVERIFY(!save_screenshot(*window, QStringLiteral("tour/") + name).isEmpty());
    }
};

// Menus are top-level windows, so they are searched among those of the application. Visibility
// counts as well as the name, because chat and ticket both have an assignMenu. The result is null
// while no such menu is open.
QMenu* shown_menu(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(top);
        if (menu && menu->isVisible() && menu->objectName() == name) {
            return menu;
        }
    }
    return nullptr;
}

// The window is larger than the test screen: it moves so that `anchor`
// stands in the screen's middle, where a menu it opens has room.
void bring_into_view(QWidget* anchor) {
    QWidget* window = anchor->window();
    const QPoint wanted = window->screen()->availableGeometry().center();
    // The window moves by the distance between the anchor's centre and the screen's. With the
    // anchor at (1000, 700) and the screen's centre at (400, 300), a window at (0, 0) goes to
    // (-600, -400).
    window->move(window->pos() + wanted - anchor->mapToGlobal(anchor->rect().center()));
    // Give or take the window's frame.
    QTRY_VERIFY((anchor->mapToGlobal(anchor->rect().center()) - wanted).manhattanLength() <= 8);
}

// Opens the menu `name` by `open` with `anchor` in view, renders it as
// tour/<page>_<name>, checks that its entries read right to left and closes it.
void check_menu(const QString& page, const QString& name, QWidget* anchor,
                const std::function<void()>& open) {
    bring_into_view(anchor);
    // The action has to return while the menu is still open; one that blocked until the menu
    // closed would stop the test here.
    open();
    QMenu* menu = nullptr;
    // The assignment sits inside the retried condition, so menu holds the pointer from the attempt
    // that succeeded.
    QTRY_VERIFY2((menu = shown_menu(name)) != nullptr, qPrintable(name));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(menu->isRightToLeft());
    QVERIFY(!save_screenshot(*menu, QStringLiteral("tour/%1_%2").arg(page, name)).isEmpty());
    QString why;
    QVERIFY2(menu_reads_right_to_left(*menu, &why), qPrintable(name + QStringLiteral(": ") + why));
    menu->close();
    // Waits until the menu is hidden, so that a later search for the same name finds a newly
    // opened one.
    QTRY_VERIFY(shown_menu(name) == nullptr);
}

// Waits for the kit's message box over the window, renders it as
// tour/<name>_box and closes it.
void check_box(QWidget& window, const QString& name) {
    QMessageBox* box = nullptr;
    // The box is a child of the window and is found by its object name alone, whether visible or
    // not.
    QTRY_VERIFY2((box = window.findChild<QMessageBox*>(QStringLiteral("messageBox"))) != nullptr,
                 qPrintable(name));
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QVERIFY(box->isRightToLeft());
    QVERIFY(!save_screenshot(*box, QStringLiteral("tour/%1_box").arg(name)).isEmpty());
    box->button(QMessageBox::Ok)->click();
    // Hiding is not enough here: the box has to be deleted, or the next check would find this one
    // again.
    QTRY_VERIFY(window.findChild<QMessageBox*>(QStringLiteral("messageBox")) == nullptr);
}

} // namespace

class DemoTour : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The look is set once for the application, before the first window is built.
    void initTestCase() { apply_application_look(*qApp); }

    void inbox_and_the_account_menu() {
        Tour t;
        QVERIFY(QTest::qWaitForWindowExposed(t.window.get()));
        auto* list = t.page()->findChild<QAbstractItemView*>();
        QTRY_VERIFY(list->model()->rowCount() > 0);
        t.save_page(QStringLiteral("inbox"));
        auto* footer = t.window->findChild<AccountFooter*>();
        check_menu(QStringLiteral("sidebar"), QStringLiteral("accountMenu"), footer,
                   [footer] { QTest::mouseClick(footer, Qt::LeftButton); });
        // The named widget is a container, and the button that takes the click is inside it.
        t.page()
            ->findChild<QWidget*>(QStringLiteral("notificationButton"))
            ->findChild<QAbstractButton*>()
            ->click();
        check_box(*t.window, QStringLiteral("inbox_unread"));
    }

    void chat_with_its_menus() {
        Tour t;
        t.open_first_conversation();
        t.save_page(QStringLiteral("chat"));
        // Pairs the button to click with the menu it should open.
        const std::pair<const char*, const char*> menus[] = {{"moreButton", "moreMenu"},
                                                             {"assignButton", "assignMenu"},
                                                             {"priorityButton", "priorityMenu"},
                                                             {"cannedMore", "cannedMenu"}};
        for (const auto& [name, menu] : menus) {
            QAbstractButton* button = t.button(name);
            check_menu(QStringLiteral("chat"), QString::fromLatin1(menu), button,
                       [button] { button->click(); });
        }
        auto* view = t.page()->findChild<MessageView*>();
        check_menu(QStringLiteral("chat"), QStringLiteral("messageMenu"), view, [view] {
            // The position is taken inside the action, after check_menu has moved the window, so
            // the global point matches the new place. The last message is used.
            const QPoint at = view->visual_rect(view->model()->rowCount() - 1).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                    view->viewport()->mapToGlobal(at));
            QApplication::sendEvent(view->viewport(), &event);
        });
    }

    void profile_and_ticket() {
        Tour t;
        t.open_first_conversation();
        t.button("moreButton")->click();
        QMenu* more = nullptr;
        QTRY_VERIFY((more = shown_menu(QStringLiteral("moreMenu"))) != nullptr);
        // Entries are picked by position: 0 leads to the profile and 1, further down, to the
        // ticket. Reordering the menu breaks this test.
        more->actions().at(0)->trigger();
        QTRY_COMPARE(t.window->current_page_name(), QStringLiteral("profile"));
        t.save_page(QStringLiteral("profile"));

        // Returns to the inbox and opens the chat again, since the More button belongs to the chat
        // page and the profile is now on show.
        t.open_first_conversation();
        t.button("moreButton")->click();
        QTRY_VERIFY((more = shown_menu(QStringLiteral("moreMenu"))) != nullptr);
        more->actions().at(1)->trigger();
        QTRY_COMPARE(t.window->current_page_name(), QStringLiteral("ticket"));
        t.save_page(QStringLiteral("ticket"));
        QWidget* ticket = t.page();
        auto* assign = ticket->findChild<QAbstractButton*>(QStringLiteral("assignButton"));
        check_menu(QStringLiteral("ticket"), QStringLiteral("assignMenu"), assign,
                   [assign] { assign->click(); });
        auto* change = ticket->findChild<QAbstractButton*>(QStringLiteral("changeStatusButton"));
        check_menu(QStringLiteral("ticket"), QStringLiteral("statusMenu"), change,
                   [change] { change->click(); });
        ticket->findChild<QAbstractButton*>(QStringLiteral("editButton"))->click();
        check_box(*t.window, QStringLiteral("ticket_edit"));
    }

    void contacts_dashboard_and_settings() {
        Tour t;
        t.window->show_page(QStringLiteral("contacts"));
        // Taken after the switch to contacts, so the searches below stay within that page.
        QWidget* contacts = t.page();
        QTRY_VERIFY(contacts->findChild<QAbstractItemView*>()->model()->rowCount() > 0);
        t.save_page(QStringLiteral("contacts"));
        auto* filter = contacts->findChild<QAbstractButton*>(QStringLiteral("filterButton"));
        check_menu(QStringLiteral("contacts"), QStringLiteral("filterMenu"), filter,
                   [filter] { filter->click(); });
        contacts->findChild<QAbstractButton*>(QStringLiteral("addContactButton"))->click();
        check_box(*t.window, QStringLiteral("contacts_add"));

        t.window->show_page(QStringLiteral("dashboard"));
        t.save_page(QStringLiteral("dashboard"));
        QWidget* dashboard = t.page();
        auto* period = dashboard->findChild<QAbstractButton*>(QStringLiteral("period_button"));
        check_menu(QStringLiteral("dashboard"), QStringLiteral("period_menu"), period,
                   [period] { period->click(); });

        t.window->show_page(QStringLiteral("settings"));
        t.save_page(QStringLiteral("settings"));
        QWidget* settings = t.page();
        auto* status = settings->findChild<QAbstractButton*>(QStringLiteral("statusButton"));
        check_menu(QStringLiteral("settings"), QStringLiteral("statusMenu"), status,
                   [status] { status->click(); });
    }
};

// Creates the application object before the tests run, which initTestCase relies on through qApp.
QTEST_MAIN(DemoTour)
#include "test_demo_tour.moc"
