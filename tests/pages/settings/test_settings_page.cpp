/*
 * Drives the settings page through its widgets and checks what reaches the labels, the session
 * state, QSettings and the server. Most tests create a Fixture, log a session into its AppState,
 * call build() and then click; some log in after build() to see the page follow the change. A
 * status change travels as a request and finishes later, so those tests wait with the QTRY macros,
 * while switches and the calendar are local and can be compared right after the click. Stored
 * choices are read back under keys that end in the session's workspace and user ids.
 */
#include "app/api/mobile_api_client.h"
#include "app/application/startup.h"
#include "app/background_task.h"
#include "app/data/demo/demo_data.h"
#include "app/main_window/main_window.h"
#include "app/notifications/notification_settings.h"
#include "app/pages/settings/settings_page.h"
#include "app/state/app_state.h"
#include "app/state/calendar_setting.h"
#include "app/state/operator_status.h"
#include "app/styles/icon_fonts.h"
#include "app/utils/label_calendar.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/plain_text_label.h"
#include "app/widgets/common/settings_row.h"
#include "app/widgets/common/switch.h"
#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/navigation_sidebar.h"
#include "support/dev_server.h"
#include "support/isolation.h"
#include "support/menu_button_look.h"
#include "support/menu_choices.h"
#include "support/page_look.h"
#include "support/screenshots.h"
#include "support/scripted_server.h"
#include "support/stdout_capture.h"
#include "support/window_parts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <memory>

namespace {

// Builds a login reply in the form apply_login() takes. The ids matter beyond this function:
// workspace 3 and user 17 become the tail of the stored keys, as in "preferences/calendar/3/17",
// so changing either one breaks the tests that read QSettings directly.
QJsonObject session(const QString& role, const QString& status,
                    const QString& name = "Nima Farahani") {
    return QJsonObject{{"ok", true},
                       {"token", "session-token"},
                       {"user", QJsonObject{{"id", 17},
                                            {"name", name},
                                            {"email", "nima@varzano.test"},
                                            {"status", status}}},
                       {"workspace", QJsonObject{{"id", 3}, {"role", role}}}};
}

// Owns all that a page needs. Members are destroyed in reverse order, so env, declared first,
// outlives the rest, and the server, client and state outlive the objects built on them. The
// pointers stay null until build(), which lets a test change the state or the config first.
struct Fixture {
    IsolatedEnvironment env;
    ScriptedServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    AppState state;
    std::unique_ptr<OperatorStatus> status;
    std::unique_ptr<NotificationSettings> notifications;
    std::unique_ptr<SettingsPage> page;
    std::unique_ptr<QSignalSpy> auth;
    std::unique_ptr<QSignalSpy> failed;

    // Without an address the client talks to the scripted server. It starts with the same token
    // that session() carries, so tests can send requests without a login call.
    explicit Fixture(bool demo = false, const QString& api_url = {}) {
        config.api_base_url = api_url.isEmpty() ? server.api_url() : api_url;
        config.demo_mode = demo;
        // Well above the 150 and 300 ms delays scripted below, so a slow reply still arrives as a
        // reply and not as a timeout.
        config.request_timeout_seconds = 5;
        api = std::make_unique<MobileApiClient>(config, QStringLiteral("session-token"));
    }
    // The page holds references to the status and notification objects, so it has to go before
    // them.
    ~Fixture() {
        page.reset();
        notifications.reset();
        status.reset();
        // Background tasks may still be using the client or the server, which are destroyed right
        // after this body. The wait of 10 s is twice the 5 s request timeout, so a request that
        // gets no answer can run out first.
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }
    // Can be called again to imitate a restart, but the old page must be reset first: assigning a
    // new status object destroys the previous one, which that page still refers to. The spies are
    // made anew too, because they listen to the status object just created.
    void build() {
        status = std::make_unique<OperatorStatus>(*api, state);
        notifications = std::make_unique<NotificationSettings>(state);
        page = std::make_unique<SettingsPage>(state, *status, *notifications, config);
        // A fixed size makes layouts comparable between runs; long_texts_keep_the_page_width()
        // expects this width of 1100.
        page->resize(1100, 1250);
        auth = std::make_unique<QSignalSpy>(status.get(), &OperatorStatus::auth_failed);
        failed = std::make_unique<QSignalSpy>(status.get(), &OperatorStatus::failed);
    }
    // The name must belong to an existing label, since the result of the lookup is dereferenced at
    // once.
    QString text(const char* name) const {
        return shown_text(page->findChild<QLabel*>(QLatin1String(name))->text());
    }
    QPushButton* button() const { return page->findChild<QPushButton*>("statusButton"); }
    SettingsRow* row(const QString& name) const { return page->findChild<SettingsRow*>(name); }
    Switch* toggle(const QString& row_name) const {
        return row(row_name)->findChild<Switch*>("rowSwitch");
    }
    // Looked up afresh on every call and null while the page has no such child, so callers open
    // the menu first and then check the result.
    QMenu* menu() const { return page->findChild<QMenu*>("statusMenu"); }
    QMessageBox* box() const { return page->findChild<QMessageBox*>("messageBox"); }
    int status_requests() const { return int(server.requests_for("set_status").size()); }

    // Opens the menu as the operator does and picks the entry for `wanted`.
    void choose(const QString& wanted) {
        // The click returns with the menu still open, so its entries can be triggered from here
        // without a nested event loop.
        button()->click();
        QMenu* open = menu();
        QVERIFY(open);
        // Anything other than "online" selects the offline entry.
        const QString title =
            wanted == QLatin1String("online") ? QStringLiteral("آنلاین") : QStringLiteral("آفلاین");
        for (QAction* a : open->actions()) {
            // Entries carry a prefix: the current one reads "●  آنلاین", the other starts with
            // four spaces. Trimming removes the spaces and comparing the end skips the mark, so an
            // entry is found whether or not it is current. Neither title ends with the other, so
            // one entry matches.
            if (a->text().trimmed().endsWith(title)) {
                a->trigger();
            }
        }
        // Triggering an action from code does not close its menu as a mouse click would.
        open->close();
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// test of the same name, which then runs once per row.
class SettingsPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test, so measurements and screenshots are all taken under the
    // same look.
    void initTestCase() { use_application_look(); }

    // Underscores become spaces and words are capitalised, an empty role gets a default title, and
    // text in Persian passes unchanged. The two "operator" rows differ in the demo flag alone,
    // which swaps the plain title for a Persian one.
    void role_formatting_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("shown");
        QTest::newRow("senior_agent") << "senior_agent" << false << "Senior Agent";
        QTest::newRow("empty") << "" << false << "Senior Support Agent";
        QTest::newRow("demo operator") << "operator" << true << "اپراتور ارشد پشتیبانی";
        QTest::newRow("operator outside demo") << "operator" << false << "Operator";
        QTest::newRow("persian role") << "سرپرست" << false << "سرپرست";
    }

    // Checks the formatting function by itself first, then that the page's label shows the same
    // text when the demo flag comes from the config.
    void role_formatting() {
        QFETCH(QString, role);
        QFETCH(bool, demo);
        QFETCH(QString, shown);
        QCOMPARE(SettingsPage::role_text(role, demo), shown);
        if (role.isEmpty()) {
            return; // a session's empty role already reads "operator"
        }
        Fixture f(demo);
        f.state.apply_login(session(role, "online"));
        f.build();
        QCOMPARE(f.text("profileRole"), shown);
    }

    // Worked from the keyboard, the rounded status button shows no square
    // frame once its menu has closed.
    void status_button_after_its_menu() {
        Fixture f(true);
        f.state.apply_login(session("agent", "online"));
        f.build();
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        // The menu is passed as a function because it can be looked up only after the button has
        // opened it.
        const ButtonInsides drawn = button_around_its_menu(*f.button(), [&f] { return f.menu(); });
        // A failed check inside a helper ends the helper and not the test, so the test has to ask
        // before it uses the result.
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(drawn.after, drawn.before);
        QVERIFY(!save_screenshot(*f.button(), QStringLiteral("settings/status_button_after_menu"))
                     .isEmpty());
    }

    // The profile follows the session: placeholders until it has values,
    // then every session change.
    void profile_follows_the_session() {
        Fixture f;
        // Built before any login, so the values compared further down can reach the labels only
        // through the page's reaction to the state change.
        f.build();
        QCOMPARE(f.text("profileName"), QStringLiteral("Sara Ahmadi"));
        QCOMPARE(f.text("profileEmail"), QStringLiteral("operator@varzano.example"));
        f.state.apply_login(session("support_agent", "offline", "نیما فراهانی"));
        QCOMPARE(f.text("profileName"), QStringLiteral("نیما فراهانی"));
        // Direction is decided per field: the Persian name runs right to left, while the address
        // below stays left to right.
        QCOMPARE(f.page->findChild<QLabel*>("profileName")->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(f.text("profileRole"), QStringLiteral("Support Agent"));
        QCOMPARE(f.text("profileEmail"), QStringLiteral("nima@varzano.test"));
        QCOMPARE(f.page->findChild<QLabel*>("profileEmail")->layoutDirection(), Qt::LeftToRight);
        auto* avatar = f.page->findChild<Avatar*>("profileAvatar");
        QCOMPARE(avatar->name(), QStringLiteral("نیما فراهانی"));
        QVERIFY(!avatar->online());
        QCOMPARE(f.button()->text(), QStringLiteral("آفلاین"));
    }

    // A name, role and address of thousands of characters are cut within
    // the profile card: the page keeps its width and its cards their places.
    void long_texts_keep_the_page_width_data() {
        QTest::addColumn<QString>("name");
        // The phrase is 13 characters with its trailing space, so 385 copies give 5005, cut to
        // 5000. These words offer places to break a line; the single Latin word in the next row
        // offers none.
        QTest::newRow("Persian words") << QStringLiteral("نیما فراهانی ").repeated(385).left(5000);
        QTest::newRow("one Latin word") << QString(5000, QChar('W'));
    }
    void long_texts_keep_the_page_width() {
        QFETCH(QString, name);
        Fixture f;
        f.state.apply_login(session("support_agent", "online"));
        f.build();
        f.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.page.get()));
        // Geometry read before the layout has settled would make a poor baseline for the
        // comparison after the second login.
        QTRY_VERIFY(layout_settled(*f.page));
        const auto cards = [&] {
            QList<QRect> places;
            for (const char* card :
                 {"profileCard", "statusCard", "workspaceCard", "channelsCard"}) {
                places << f.page->findChild<QWidget*>(card)->geometry();
            }
            return places;
        };
        const QList<QRect> before = cards();
        // The minimum width is compared as well as the actual one, because a label that asks for
        // its full text would push the minimum up and could force the window wider.
        const int minimum = f.page->minimumSizeHint().width();

        // The role is 5000 characters and the address 4990 plus the 7 of "@x.test". They replace a
        // short session on the page already shown, so the same widgets are measured before and
        // after.
        QJsonObject login = session(QString(5000, QChar('r')), "online", name);
        QJsonObject user = login.value("user").toObject();
        user.insert("email", QString(4990, QChar('e')) + "@x.test");
        login.insert("user", user);
        f.state.apply_login(login);
        QTRY_VERIFY(layout_settled(*f.page));
        QCOMPARE(f.page->width(), 1100);
        QCOMPARE(f.page->minimumSizeHint().width(), minimum);
        QCOMPARE(cards(), before);
        const QWidget* card = f.page->findChild<QWidget*>("profileCard");
        for (const char* field : {"profileName", "profileRole", "profileEmail"}) {
            auto* shown = f.page->findChild<PlainTextLabel*>(field);
            QVERIFY(shown);
            // The label's rectangle is mapped into the card's coordinates, which also works if the
            // label sits inside nested containers.
            QVERIFY(card->rect().contains(QRect(shown->mapTo(card, QPoint()), shown->size())));
            // U+2026 is the ellipsis, the proof that the text was shortened and not just clipped
            // at the edge. The next check measures the shortened text in the label's own font and
            // requires it to fit.
            QVERIFY2(shown->shown_text().contains(QChar(0x2026)), field);
            QVERIFY(shown->fontMetrics().horizontalAdvance(shown->shown_text()) <= shown->width());
        }
        QVERIFY(!save_screenshot(*f.page,
                                 QStringLiteral("settings/long_name_") +
                                     QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'))
                     .isEmpty());
    }

    // An empty status counts as online, also in the menu's mark.
    void empty_status_reads_online() {
        Fixture f;
        f.state.apply_login(session("agent", "online"));
        // A login reply without a status reads "offline"; only a status
        // set empty afterwards is empty.
        f.state.set_status(QString());
        f.build();
        f.page->show();
        QCOMPARE(f.button()->text(), QStringLiteral("آنلاین"));
        QVERIFY(f.page->findChild<Avatar*>("profileAvatar")->online());
        f.button()->click();
        QVERIFY(f.menu());
        QCOMPARE(f.menu()->layoutDirection(), Qt::RightToLeft);
        const QList<QAction*> actions = f.menu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(menu_choices(*f.menu()), (QStringList{"●  آنلاین", "    آفلاین"}));
        // The current one sends nothing.
        actions.at(0)->trigger();
        // Gives a request sent by mistake time to arrive; counting at once would find zero either
        // way.
        spin_event_loop(100);
        QCOMPARE(f.status_requests(), 0);
    }

    // Every row asks for "offline". A reply that names no status confirms the requested one, while
    // a reply of "online" overrides it.
    void status_change_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server agrees")
            << QByteArray(R"({"ok":true,"status":"offline"})") << "offline";
        QTest::newRow("no status in the reply") << QByteArray(R"({"ok":true})") << "offline";
        QTest::newRow("server keeps the operator online")
            << QByteArray(R"({"ok":true,"status":"online"})") << "online";
    }

    // The reply's status wins, here and in the sidebar; the button is
    // disabled while the request runs.
    void status_change() {
        // Uses a whole MainWindow with its own settings page, because the sidebar's avatar has to
        // follow as well. The fixture's build() is not called here, so f.page stays null.
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        Fixture f;
        ScriptedReply slow = ScriptedReply::json(reply);
        // Keeps the request running long enough for the disabled button to be observed.
        slow.delay_ms = 150;
        f.server.script("set_status", slow);
        f.server.script("conversations", ScriptedReply::json(R"({"ok":true,"conversations":[]})"));
        f.state.apply_login(session("agent", "online"));
        // Ten minutes, so the badge poll does not fire during the test. It has to be set before
        // the window receives the config.
        f.config.badge_poll_ms = 600000;
        MainWindow window(*f.api, f.state, nullptr, false, f.config);
        window.show_page("settings");
        auto* page = qobject_cast<SettingsPage*>(window.page("settings"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* button = page->findChild<QPushButton*>("statusButton");
        button->click();
        auto* menu = page->findChild<QMenu*>("statusMenu");
        QVERIFY(menu);
        menu->actions().at(1)->trigger();
        // Checked with no event loop in between: the button must be disabled by the time the
        // trigger returns. The case of a button that has the focus is tested separately below.
        QVERIFY(!button->isEnabled());
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(f.state.user().status, shown);
        QCOMPARE(button->text(),
                 shown == "online" ? QStringLiteral("آنلاین") : QStringLiteral("آفلاین"));
        QCOMPARE(sidebar(window)
                     ->findChild<AccountFooter*>()
                     ->findChild<Avatar*>("footerAvatar")
                     ->online(),
                 shown == "online");
        const std::vector<RecordedRequest> sent = f.server.requests_for("set_status");
        QCOMPARE(sent.size(), size_t(1));
        // The request carries the operator's choice even in the row where the server answers
        // "online".
        QCOMPARE(sent.front().form_value("status"), QStringLiteral("offline"));
    }

    // Chosen from the keyboard, the button keeps the focus while the change
    // runs (disabling it would throw the focus on to the next control).
    void a_focused_status_button_keeps_the_focus() {
        Fixture f;
        ScriptedReply slow = ScriptedReply::json(R"({"ok":true,"status":"offline"})");
        // Leaves time to look at the button and its focus while the change is still running.
        slow.delay_ms = 300;
        f.server.script("set_status", slow);
        f.state.apply_login(session("agent", "online"));
        f.build();
        f.page->show();
        f.page->activateWindow();
        // A widget has the keyboard focus only while its window is active, so the activation is
        // awaited before setFocus().
        QVERIFY(QTest::qWaitForWindowActive(f.page.get()));
        f.button()->setFocus();
        QTRY_VERIFY(f.button()->hasFocus());
        f.choose("offline");
        QTRY_COMPARE(f.status_requests(), 1);
        // The button stays enabled here, so busy() is what tells that the request is under way,
        // and later that it has ended.
        QVERIFY(f.status->busy());
        QVERIFY(f.button()->isEnabled());
        // The window's focus stays on it (the offscreen test platform gives
        // the window no activation back once the menu has closed).
        QCOMPARE(f.page->focusWidget(), f.button());
        QTRY_VERIFY(!f.status->busy());
        QCOMPARE(f.state.user().status, QStringLiteral("offline"));
        QCOMPARE(f.page->focusWidget(), f.button());
        QVERIFY(f.button()->isEnabled());
    }

    // The status column is the HTTP code of the reply, not the operator's status. Both bodies have
    // the same form, and the auth column says which of the two signals is expected.
    void status_failure_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("auth");
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"ok":false,"error":"سرور در دسترس نیست","code":"down"})")
            << false;
        QTest::newRow("authentication")
            << 401 << QByteArray(R"({"ok":false,"error":"نشست منقضی شد","code":"token_expired"})")
            << true;
    }

    // A failure leaves the session's status on the button and goes to the
    // status action's report (the window shows it); authentication ends the
    // session instead.
    void status_failure() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, auth);
        // Captures standard output for the whole test; declared before the fixture, it also covers
        // the fixture's teardown.
        StdoutCapture quiet;
        Fixture f;
        f.server.script("set_status", ScriptedReply::json(body, status));
        f.state.apply_login(session("agent", "online"));
        f.build();
        f.page->show();
        f.choose("offline");
        QTRY_VERIFY(f.button()->isEnabled());
        QCOMPARE(f.state.user().status, QStringLiteral("online"));
        QCOMPARE(f.button()->text(), QStringLiteral("آنلاین"));
        // The two signals exclude each other: the message from the reply's error field arrives as
        // the first argument of one, and the other must stay silent.
        if (auth) {
            QCOMPARE(f.auth->count(), 1);
            QCOMPARE(f.auth->first().first().toString(), QStringLiteral("نشست منقضی شد"));
            QCOMPARE(f.failed->count(), 0);
        } else {
            QCOMPARE(f.failed->count(), 1);
            QCOMPARE(f.failed->first().first().toString(), QStringLiteral("سرور در دسترس نیست"));
            QCOMPARE(f.auth->count(), 0);
        }
        QVERIFY(!f.box());
    }

    void unknown_status_is_ignored() {
        Fixture f;
        f.state.apply_login(session("agent", "online"));
        f.build();
        // "away" is neither of the two statuses. "  ONLINE " sends nothing either: even trimmed
        // and lowercased it is just the status the operator already has.
        f.page->choose_status(QStringLiteral("away"));
        f.page->choose_status(QStringLiteral("  ONLINE "));
        spin_event_loop(100);
        QCOMPARE(f.server.request_count(), 0);
    }

    // Each switch is one of the operator's notification settings: a click
    // flips it, it is stored for this operator, and a page built after a
    // restart shows it so. Nothing goes to the server.
    void switches_are_the_notification_settings_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("name"); // the setting's and its key's
        QTest::addColumn<bool>("initially");
        QTest::newRow("push") << "pushRow"
                              << "push" << true;
        QTest::newRow("sound") << "soundRow"
                               << "sound" << true;
        QTest::newRow("do not disturb") << "doNotDisturbRow"
                                        << "do_not_disturb" << false;
        // A channel's row and setting are named from the same key: "web" gives the row
        // "channelRow_web" and the setting "channel/web". Channels start switched on, like push
        // and sound; do not disturb starts off.
        for (const char* key : {"web", "whatsapp", "telegram", "email"}) {
            QTest::newRow(key) << QStringLiteral("channelRow_") + QLatin1String(key)
                               << QStringLiteral("channel/") + QLatin1String(key) << true;
        }
    }

    void switches_are_the_notification_settings() {
        QFETCH(QString, row);
        QFETCH(QString, name);
        QFETCH(bool, initially);
        // For the web channel this gives "notifications/channel/web/3/17", with the workspace id
        // before the user id.
        const QString key = QStringLiteral("notifications/%1/3/17").arg(name);
        // Reads the setting through the object and not the widget, so that a switch which changes
        // its look without changing the setting is caught.
        const auto setting = [&name](const NotificationSettings& s) {
            if (name.startsWith(QLatin1String("channel/"))) {
                // Drops the 8 characters of "channel/", leaving the bare channel key.
                return s.channel_enabled(name.mid(8));
            }
            return name == QLatin1String("push")    ? s.push()
                   : name == QLatin1String("sound") ? s.sound()
                                                    : s.do_not_disturb();
        };
        Fixture f;
        f.state.apply_login(session("agent", "online"));
        f.build();
        f.page->show();
        // Three general switches and four channels. A new switch on the page needs a row in the
        // data above and a new count here.
        QCOMPARE(f.page->findChildren<Switch*>().size(), 7);
        QSignalSpy status(&f.state, &AppState::status_changed);
        QCOMPARE(f.toggle(row)->isChecked(), initially);
        QCOMPARE(setting(*f.notifications), initially);

        QTest::mouseClick(f.toggle(row), Qt::LeftButton);
        QCOMPARE(f.toggle(row)->isChecked(), !initially);
        QCOMPARE(setting(*f.notifications), !initially);
        QCOMPARE(QSettings().value(key).toBool(), !initially);
        if (row == QLatin1String("doNotDisturbRow")) {
            QCOMPARE(shown_text(f.row(row)->findChild<QLabel*>("rowDescription")->text()),
                     QStringLiteral("روشن"));
            QTRY_VERIFY(layout_settled(*f.page));
            QVERIFY(!save_screenshot(*f.page, QStringLiteral("settings/do_not_disturb")).isEmpty());
        }

        // As after a restart: new settings and a new page read what was stored.
        f.page.reset();
        f.notifications.reset();
        f.build();
        QCOMPARE(setting(*f.notifications), !initially);
        QCOMPARE(f.toggle(row)->isChecked(), !initially);
        // Clicking the row beside its switch changes nothing.
        QTest::mouseClick(f.row(row), Qt::LeftButton, {}, QPoint(20, f.row(row)->height() / 2));
        QCOMPARE(setting(*f.notifications), !initially);
        spin_event_loop(50);
        QCOMPARE(f.server.request_count(), 0);
        QCOMPARE(status.count(), 0);
    }

    // The calendar row's menu switches every date at once; the choice is
    // the operator's own and survives a restart.
    void calendar_is_chosen_and_kept() {
        Fixture f;
        f.state.apply_login(session("agent", "online"));
        f.build();
        f.page->show();
        // Finds the label on each call, so it still works after the page has been rebuilt further
        // down.
        const auto value = [&] {
            return shown_text(f.row("calendarRow")->findChild<QLabel*>("rowValue")->text());
        };
        QCOMPARE(value(), QStringLiteral("میلادی"));
        QCOMPARE(label_calendar(), LabelCalendar::Gregorian);
        QSignalSpy changed(&LabelCalendarSignal::instance(), &LabelCalendarSignal::changed);
        QTest::mouseClick(f.row("calendarRow"), Qt::LeftButton, {},
                          QPoint(20, f.row("calendarRow")->height() / 2));
        QMenu* menu = f.page->findChild<QMenu*>("calendarMenu");
        QVERIFY(menu);
        QCOMPARE(menu_choices(*menu), (QStringList{"●  میلادی", "    شمسی"}));
        // Entry 1 is the unmarked one in the list just compared, the Jalali calendar.
        menu->actions().at(1)->trigger();
        menu->close();
        QCOMPARE(label_calendar(), LabelCalendar::Jalali);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(value(), QStringLiteral("شمسی"));
        QCOMPARE(QSettings().value("preferences/calendar/3/17").toString(), "jalali");
        QCOMPARE(f.server.request_count(), 0);
        QTRY_VERIFY(layout_settled(*f.page));
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("settings/calendar_jalali")).isEmpty());

        // As after a restart: the program starts Gregorian, the operator's
        // setting brings their calendar back.
        f.page.reset();
        // The label calendar belongs to the process and not to the page, so it outlives the reset
        // and must be put back by hand. Otherwise the check after build() would pass without the
        // stored value being read.
        set_label_calendar(LabelCalendar::Gregorian);
        f.build();
        QCOMPARE(label_calendar(), LabelCalendar::Jalali);
        QCOMPARE(value(), QStringLiteral("شمسی"));

        // Another operator reads their own; the first one's comes back with them.
        QJsonObject other = session("agent", "online", "Leila");
        // User 18 in the same workspace has no stored calendar, so the default applies. The first
        // operator's choice stays under the key ending in 17.
        other.insert("user", QJsonObject{{"id", 18}, {"name", "Leila"}, {"status", "online"}});
        f.state.apply_login(other);
        QCOMPARE(label_calendar(), LabelCalendar::Gregorian);
        QCOMPARE(value(), QStringLiteral("میلادی"));
        f.state.apply_login(session("agent", "online"));
        QCOMPARE(label_calendar(), LabelCalendar::Jalali);

        f.page->choose_calendar("gregorian");
        // Going back to the default is stored as a value of its own; the key is not removed.
        QCOMPARE(QSettings().value("preferences/calendar/3/17").toString(), "gregorian");
        QCOMPARE(value(), QStringLiteral("میلادی"));
        // A name that is neither calendar leaves the current one in place.
        f.page->choose_calendar("lunar");
        QCOMPARE(label_calendar(), LabelCalendar::Gregorian);
    }

    // Every operator of the machine has their own switches; the page shows
    // those of the session it follows.
    void switches_follow_the_operator() {
        Fixture f;
        f.state.apply_login(session("agent", "online"));
        f.build();
        QTest::mouseClick(f.toggle("pushRow"), Qt::LeftButton);
        QTest::mouseClick(f.toggle("channelRow_telegram"), Qt::LeftButton);
        QVERIFY(!f.notifications->push());
        // Telegram accounts go with Telegram; channels without a switch always notify.
        QVERIFY(!f.notifications->channel_enabled("tgacc"));
        QVERIFY(f.notifications->channel_enabled("instagram"));
        QVERIFY(f.notifications->channel_enabled(""));

        QJsonObject other = session("agent", "online", "Leila");
        other.insert("user", QJsonObject{{"id", 18}, {"name", "Leila"}, {"status", "online"}});
        // User 18 has nothing stored, so the switches fall back to their defaults, which are on
        // for both rows compared here.
        f.state.apply_login(other);
        QVERIFY(f.notifications->push());
        QVERIFY(f.toggle("pushRow")->isChecked());
        QVERIFY(f.toggle("channelRow_telegram")->isChecked());

        f.state.apply_login(session("agent", "online"));
        QVERIFY(!f.toggle("pushRow")->isChecked());
        QVERIFY(!f.toggle("channelRow_telegram")->isChecked());

        // Signed out: the switches hold for the run only and store nothing.
        f.state.clear();
        // Push is stored as off for user 17, yet without a session the default shows again.
        QVERIFY(f.notifications->push());
        // The sound switch suits this check because no operator has changed it in this test: a
        // write would appear as a new key in the list.
        const QStringList stored = QSettings().allKeys();
        QTest::mouseClick(f.toggle("soundRow"), Qt::LeftButton);
        QVERIFY(!f.notifications->sound());
        QCOMPARE(QSettings().allKeys(), stored);
    }

    // The rows without a switch (workspace, language, appearance, about)
    // store and send nothing.
    void rows_change_nothing() {
        Fixture f;
        f.state.apply_login(session("agent", "online"));
        f.build();
        f.page->show();
        QSignalSpy status(&f.state, &AppState::status_changed);
        QSignalSpy changes(f.notifications.get(), &NotificationSettings::changed);
        // This finds every settings row, including those with a switch. Clicking near the left
        // edge avoids the switch itself, so no setting may change.
        for (SettingsRow* row : f.page->findChildren<SettingsRow*>()) {
            QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
        }
        spin_event_loop(100);
        QCOMPARE(f.server.request_count(), 0);
        QCOMPARE(status.count(), 0);
        QCOMPARE(changes.count(), 0);
        QVERIFY(!f.page->findChild<QMessageBox*>());
    }

    void demo_mode_applies_the_status() {
        Fixture f(true);
        f.state.apply_login(DEMO_LOGIN_PAYLOAD());
        f.build();
        f.page->show();
        f.choose("offline");
        QTRY_COMPARE(f.state.user().status, QStringLiteral("offline"));
        QCOMPARE(f.button()->text(), QStringLiteral("آفلاین"));
        // A disabled button ignores click(), so the second choice has to wait until the first has
        // finished.
        QTRY_VERIFY(f.button()->isEnabled());
        QCOMPARE(f.server.request_count(), 0);
        f.choose("online");
        QTRY_COMPARE(f.state.user().status, QStringLiteral("online"));
        QTRY_VERIFY(f.button()->isEnabled());
        QTRY_VERIFY(layout_settled(*f.page));
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("settings/demo")).isEmpty());
    }

    void against_the_development_server() {
        // Declared before the fixture and so destroyed after it: the fixture's destructor waits
        // for running tasks, which may still need this server.
        DevServer dev;
        if (!dev.start()) {
            QSKIP(qPrintable(dev.error()));
        }
        Fixture f(false, dev.api_url());
        f.config.site_base_url = dev.site_url();
        const QJsonObject login = f.api->login(DevServer::email(), DevServer::password());
        // Replaces the fixture's preset token with the one this login returned, before any other
        // request is sent.
        f.api->set_token(login.value("token").toString());
        f.state.apply_login(login);
        f.build();
        f.page->show();
        QCOMPARE(f.text("profileName"), login.value("user").toObject().value("name").toString());
        // The account may start in either status, so the test picks the opposite one to be sure of
        // a real change.
        f.choose(f.state.user().status == QLatin1String("online") ? "offline" : "online");
        QTRY_VERIFY(f.button()->isEnabled());
        const QString now = f.state.user().status;
        // Asks the server again, which shows that the change was kept there and not just in the
        // local state.
        QCOMPARE(f.api->me().value("user").toObject().value("status").toString(), now);
        // Ends online from either start: online goes offline and back, while offline is already
        // online by now and the choice leaves it so.
        f.choose("online");
        QTRY_COMPARE(f.state.user().status, QStringLiteral("online"));
        QTRY_VERIFY(layout_settled(*f.page));
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("settings/live")).isEmpty());
        QCOMPARE(f.auth->count(), 0);
    }
};

// Provides a main() that creates the QApplication the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SettingsPageTest)
#include "test_settings_page.moc"
