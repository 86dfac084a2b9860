// The shortcut set over the real main window against the scripted server,
// every letter and digit key sent as the Persian layout gives it (the
// Persian character and its Qt key, the native virtual key of the Latin
// key beneath), and where the focus goes after each.

#include "app/api/mobile_api_client.h"
#include "app/background_task.h"
#include "app/conversation/open_conversation.h"
#include "app/data/demo/demo_data.h"
#include "app/main_window/main_window.h"
#include "app/main_window/quick_switcher.h"
#include "app/main_window/shortcut_list_dialog.h"
#include "app/models/conversation_list_model.h"
#include "app/pages/chat/chat_page.h"
#include "app/pages/chat/message_composer.h"
#include "app/pages/conversations/conversations_page.h"
#include "app/state/app_state.h"
#include "app/widgets/common/keyboard_focus.h"
#include "app/widgets/navigation/navigation_sidebar.h"
#include "support/isolation.h"
#include "support/scripted_server.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

namespace {

// Builds one inbox row in the shape the server's list has. The reference is derived from the id:
// id 33 gives #C-20033, which is what the "by reference" row of the quick switcher test types.
// Status, body and time are the same in the rows made here, so id, name, phone and reference are
// what tells them apart.
QJsonObject record(int id, const QString& name, const QString& phone) {
    return {{"id", id},
            {"ticket_id", QStringLiteral("#C-%1").arg(20000 + id)},
            {"channel", "whatsapp"},
            {"status", "open"},
            {"visitor_name", name},
            {"visitor_phone", phone},
            {"last_body", "سلام"},
            {"last_message_at", "2027-01-02 09:00:00"}};
}

// A Persian-layout key: the character it types, the Latin key beneath.
struct PersianKey {
    QChar character;
    // Zero means the event carries no native virtual key, as for the slash.
    char latin;
};
const PersianKey K{u'ن', 'K'};
const PersianKey E{u'ث', 'E'};
const PersianKey N{u'د', 'N'};
const PersianKey SLASH{u'/', 0}; // the Persian layout keeps the slash

// Sends a key press with a native virtual key, which QTest::keyClick has no argument for; no
// release follows. The event goes straight to the focus widget, so the caller must first wait
// until the focus is where it should be. A failed QVERIFY in here marks the test as failed but
// returns from this helper alone, and the calling test runs on.
void press(const PersianKey& key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target != nullptr);
    // For K the Qt key is 0x0646, the code of ن, and the text is that character too. What still
    // says K is the native virtual key, 'K' or 0x4B. Code that looks at the Qt key alone would not
    // see Ctrl+K here.
    QKeyEvent down(QEvent::KeyPress, key.character.unicode(), modifiers, 0, quint32(key.latin), 0,
                   QString(key.character));
    QApplication::sendEvent(target, &down);
}

// Alt with a digit key of the Persian layout: ۱ … ۴.
void press_alt_digit(int digit) {
    // Digit 2 gives the character U+06F2 and the native key '2'. The sum holds for 0 to 9, where
    // both digit ranges run without a gap.
    press({QChar(0x06F0 + digit), char('0' + digit)}, Qt::AltModifier);
}

// For keys that are the same in either layout: arrows, Esc, Return, Tab, F1 and the slash.
// QTest::keyClick sends the press and the release to the widget that has the focus at that moment.
void press_plain(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target != nullptr);
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// Owns all that one test needs. The window is built from references to the client and the state,
// so it stands last in the struct and goes first in the destructor. Tests construct a Fixture of
// their own, so scripted replies and request counts start fresh.
struct Fixture {
    IsolatedEnvironment env;
    ScriptedServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    AppState state;
    std::unique_ptr<MainWindow> window;

    // `demo`: the demo session instead of the scripted server.
    explicit Fixture(bool demo = false) {
        // The demo client is told apart by its token and by demo_mode. This branch scripts no
        // replies and leaves api_base_url at its default, since the answers come from the sample
        // data.
        if (demo) {
            config.demo_mode = true;
            api = std::make_unique<MobileApiClient>(config, QString::fromLatin1(DEMO_TOKEN));
            state.apply_login(DEMO_LOGIN_PAYLOAD());
            install_return_presses_buttons(*qApp);
            window = std::make_unique<MainWindow>(*api, state, nullptr, false, config);
            return;
        }
        config.api_base_url = server.api_url();
        // Ten minutes, far longer than a test runs, so no poll falls between a key press and the
        // check after it.
        config.badge_poll_ms = 600000;
        config.request_timeout_seconds = 5;
        api = std::make_unique<MobileApiClient>(config, QStringLiteral("session-token"));
        state.apply_login(QJsonObject{
            {"ok", true},
            {"token", "session-token"},
            {"user", QJsonObject{{"id", 17}, {"name", "Nima Farahani"}, {"status", "online"}}},
            {"workspace", QJsonObject{{"id", 3}, {"role", "support_agent"}}}});
        const QJsonArray rows{record(31, "مریم کاظمی", "+98 912 111 2233"),
                              record(32, "Reza Tehrani", "+98 935 444 5566"),
                              record(33, "سارا نوری", "+98 901 777 8899")};
        // The replies are scripted before the window is built, so that a request it makes early
        // finds its answer. The three ids, 31 to 33 in this order, are what the tests below expect
        // to walk through and open.
        server.script(
            "conversations",
            ScriptedReply::json(
                QJsonDocument(QJsonObject{{"ok", true}, {"conversations", rows}}).toJson()));
        server.script("messages", ScriptedReply::json(R"({"ok":true,"messages":[]})"));
        server.script("members", ScriptedReply::json(R"({"ok":true,"members":[]})"));
        // The lambda is called on the spot, because the delay has to be set on the reply before it
        // is handed over. The 300 ms keep the reopen request running long enough for
        // close_from_the_keyboard to look at the button in the meantime.
        server.script("reopen", [] {
            ScriptedReply slow = ScriptedReply::json(R"({"ok":true,"status":"open"})");
            slow.delay_ms = 300;
            return slow;
        }());
        server.script("canned", ScriptedReply::json(R"({"ok":true,"canned":[]})"));
        // A QPushButton outside a dialog does not take Return as a click by default, and
        // close_from_the_keyboard reopens a conversation that way.
        install_return_presses_buttons(*qApp);
        window = std::make_unique<MainWindow>(*api, state, nullptr, false, config);
    }

    // The window goes first, so that it starts no more work; then up to ten seconds are given to
    // background tasks that still use the client. Without the wait the client could be destroyed
    // under a running request.
    ~Fixture() {
        window.reset();
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }

    // Returns false instead of failing here, so that the caller's QVERIFY ends the test itself.
    // Being visible is not enough: QApplication::focusWidget() is null while no window of the
    // program is active, and the key helpers need a focus widget.
    bool show() {
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) {
            return false;
        }
        // The scripted server lists three; the demo session its sample rows.
        return QTest::qWaitFor([this] {
            const int rows = inbox()->rows().conversation_count();
            return config.demo_mode ? rows > 1 : rows == 3;
        });
    }

    ConversationsPage* inbox() const {
        return qobject_cast<ConversationsPage*>(window->page(QStringLiteral("conversations")));
    }
    QString page() const { return window->current_page_name(); }
    // Names the focus widget for comparisons. A widget without an object name comes back as class
    // name, slash and accessible name, so a failed comparison still says where the focus went.
    QString focus() const {
        const QWidget* w = QApplication::focusWidget();
        if (w == nullptr) {
            return QStringLiteral("<none>");
        }
        return w->objectName().isEmpty()
                   ? QString::fromLatin1(w->metaObject()->className()) + u'/' + w->accessibleName()
                   : w->objectName();
    }
    template <typename T> T* part(const QString& name) const { return window->findChild<T*>(name); }
    qint64 open_id() const { return window->conversation().id(); }
};

} // namespace

class KeyboardCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The table for quick_switcher, which runs once for each row. The second column is the
    // conversation that Return must open; 0 stands for no match.
    void quick_switcher_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("opened");
        QTest::newRow("nothing typed: the latest") << QString() << qint64(31);
        QTest::newRow("by name") << QStringLiteral("سارا") << qint64(33);
        QTest::newRow("by Latin name, any case") << QStringLiteral("reza") << qint64(32);
        // 444 occurs in one row alone, in the phone +98 935 444 5566 of conversation 32.
        QTest::newRow("by phone") << QStringLiteral("444") << qint64(32);
        QTest::newRow("by reference") << QStringLiteral("#C-20033") << qint64(33);
        // The first word is from the name and the second from the phone of conversation 33, so the
        // words are matched one by one and across fields, not as one string.
        QTest::newRow("words in any order") << QStringLiteral("نوری 901") << qint64(33);
        QTest::newRow("no match") << QStringLiteral("zzz") << qint64(0);
    }
    void quick_switcher() {
        QFETCH(QString, typed);
        QFETCH(qint64, opened);
        Fixture f;
        QVERIFY(f.show());
        QTRY_COMPARE(f.focus(), QStringLiteral("conversationList"));

        press(K);
        QuickSwitcher* switcher = f.window->quick_switcher();
        QVERIFY(switcher != nullptr);
        QTRY_VERIFY(switcher->isVisible());
        QTRY_COMPARE(f.focus(), QStringLiteral("quickSwitcherField"));
        switcher->field()->insert(typed); // typed in any script
        // The expected number of rows follows from the table: none without a match, all three when
        // nothing is typed, and exactly one for the other searches.
        QCOMPARE(switcher->list()->model()->rowCount(), opened == 0 ? 0 : typed.isEmpty() ? 3 : 1);
        QTest::keyClick(switcher->field(), Qt::Key_Return);
        // Return without a match must leave the switcher open instead of opening something
        // arbitrary. Esc then closes it and gives the focus back to the list it came from.
        if (opened == 0) {
            QVERIFY(switcher->isVisible());
            QTest::keyClick(switcher->field(), Qt::Key_Escape);
            QTRY_VERIFY(!switcher->isVisible());
            QCOMPARE(f.page(), QStringLiteral("conversations"));
            QTRY_COMPARE(f.focus(), QStringLiteral("conversationList"));
            return;
        }
        QTRY_COMPARE(f.page(), QStringLiteral("chat"));
        QCOMPARE(f.open_id(), opened);
        QTRY_COMPARE(f.focus(), QStringLiteral("messageInput"));
    }

    void switcher_keys_choose_rows() {
        Fixture f;
        QVERIFY(f.show());
        press(K);
        QuickSwitcher* switcher = f.window->quick_switcher();
        QTRY_COMPARE(f.focus(), QStringLiteral("quickSwitcherField"));
        // The selection starts at 31. Three times Down goes 32, 33 and again 33; Up goes back to
        // 32. If the selection wrapped at the end, the third Down would land on 31 and Return
        // would not open 32.
        QTest::keyClick(switcher->field(), Qt::Key_Down);
        QTest::keyClick(switcher->field(), Qt::Key_Down);
        QTest::keyClick(switcher->field(), Qt::Key_Down); // stays on the last
        QTest::keyClick(switcher->field(), Qt::Key_Up);
        QTest::keyClick(switcher->field(), Qt::Key_Return);
        QTRY_COMPARE(f.open_id(), qint64(32));
    }

    void neighbouring_conversations() {
        Fixture f;
        QVERIFY(f.show());
        // From the inbox, the first row; then down and up the list, no further than its ends.
        const QList<std::pair<int, qint64>> steps{
            {Qt::Key_Down, 31}, {Qt::Key_Down, 32}, {Qt::Key_Down, 33}, {Qt::Key_Down, 33},
            {Qt::Key_Up, 32},   {Qt::Key_Up, 31},   {Qt::Key_Up, 31}};
        // The doubled 33 and 31 are the presses at the two ends of the list. Waiting for the focus
        // closes each step, because the next Alt key is sent to the widget that has it.
        for (const auto& [key, id] : steps) {
            press_plain(key, Qt::AltModifier);
            QTRY_COMPARE(f.open_id(), id);
            QCOMPARE(f.page(), QStringLiteral("chat"));
            QTRY_COMPARE(f.focus(), QStringLiteral("messageInput"));
        }
    }

    void sidebar_pages_by_number() {
        Fixture f;
        QVERIFY(f.show());
        // Digit i + 1 belongs to entry i: Alt+2 opens entry 1, the dashboard, as the shortcut list
        // also says. Counting down starts away from the page the window opens with.
        for (int i = 3; i >= 0; --i) {
            press_alt_digit(i + 1);
            const QString name =
                QString::fromUtf8(NavigationSidebar::DESTINATIONS.at(size_t(i)).destination);
            QTRY_COMPARE(f.page(), name);
            // The focus went into the page.
            QWidget* focused = QApplication::focusWidget();
            QTRY_VERIFY(focused != nullptr && f.window->page(name)->isAncestorOf(focused));
        }
    }

    // Esc: note mode first, then a page back; a menu and the inbox's
    // search take their own Esc.
    void escape_chain() {
        Fixture f;
        QVERIFY(f.show());
        press_plain(Qt::Key_Down, Qt::AltModifier);
        QTRY_COMPARE(f.focus(), QStringLiteral("messageInput"));
        auto* composer = f.part<MessageComposer>(QStringLiteral("messageComposer"));
        press(N, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(composer->message_type(), QStringLiteral("note"));
        // This Esc is used up by leaving note mode. The page and the focus must not move, or the
        // operator would lose the chat along with the note.
        press_plain(Qt::Key_Escape);
        QCOMPARE(composer->message_type(), QStringLiteral("reply"));
        QCOMPARE(f.page(), QStringLiteral("chat"));
        QCOMPARE(f.focus(), QStringLiteral("messageInput"));

        // An open menu closes; the page stays.
        f.part<QToolButton>(QStringLiteral("moreButton"))->click();
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        // An open menu is the active popup and need not be the focus widget, so the key is sent to
        // the menu itself and not through press_plain.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QCOMPARE(f.page(), QStringLiteral("chat"));

        // From the ticket page two Esc lead home, one to the chat and one more to the inbox. The
        // focus is checked after both, since it decides where the next key goes.
        f.window->show_page(QStringLiteral("ticket"));
        press_plain(Qt::Key_Escape);
        QCOMPARE(f.page(), QStringLiteral("chat"));
        QTRY_COMPARE(f.focus(), QStringLiteral("messageInput"));
        press_plain(Qt::Key_Escape);
        QCOMPARE(f.page(), QStringLiteral("conversations"));
        QTRY_COMPARE(f.focus(), QStringLiteral("conversationList"));

        auto* search = f.part<QLineEdit>(QStringLiteral("conversationSearch"));
        f.part<QToolButton>(QStringLiteral("searchButton"))->click();
        QTRY_COMPARE(f.focus(), QStringLiteral("conversationSearch"));
        press_plain(Qt::Key_Escape);
        // The field is hidden again and the list takes the focus. The Esc after that finds neither
        // a search nor a page to go back to.
        QVERIFY(search->isHidden());
        QCOMPARE(f.focus(), QStringLiteral("conversationList"));
        // Esc on the inbox itself goes nowhere.
        press_plain(Qt::Key_Escape);
        QCOMPARE(f.page(), QStringLiteral("conversations"));
    }

    // Ctrl+Shift+E from the reply field: the close goes out, the focus stays.
    void close_from_the_keyboard() {
        Fixture f;
        f.server.script("close", ScriptedReply::json(R"({"ok":true,"status":"closed"})"));
        QVERIFY(f.show());
        press_plain(Qt::Key_Down, Qt::AltModifier);
        QTRY_COMPARE(f.focus(), QStringLiteral("messageInput"));
        press(E, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(f.server.requests_for("close").size(), size_t(1));
        // The status button being enabled is the sign that it can be used again after the close.
        // An error box on the window would mean that the request was refused.
        QTRY_VERIFY(f.part<QPushButton>(QStringLiteral("statusButton"))->isEnabled());
        QCOMPARE(f.focus(), QStringLiteral("messageInput"));
        QVERIFY(f.window->findChild<QMessageBox*>() == nullptr);

        // Return on the focused button reopens; the button keeps the focus
        // while its request runs and after.
        auto* status = f.part<QPushButton>(QStringLiteral("statusButton"));
        status->setFocus();
        press_plain(Qt::Key_Return);
        QTRY_COMPARE(f.server.requests_for("reopen").size(), size_t(1));
        // The server counts a request on arrival, while the reply waits 300 ms, so these two
        // checks look at the button during the request. Qt takes the focus away from a widget that
        // gets disabled, so the button has to stay enabled to keep it.
        QCOMPARE(f.focus(), QStringLiteral("statusButton"));
        QVERIFY(status->isEnabled());
        QTRY_COMPARE(f.window->conversation().record().value("status").toString(),
                     QStringLiteral("open"));
        QCOMPARE(f.focus(), QStringLiteral("statusButton"));
        QVERIFY(f.window->findChild<QMessageBox*>() == nullptr);
    }

    // The same keys in demo mode, whose session answers from the sample data.
    void demo_mode() {
        Fixture f(true);
        QVERIFY(f.show());
        press(K);
        QTRY_COMPARE(f.focus(), QStringLiteral("quickSwitcherField"));
        QTest::keyClick(f.window->quick_switcher()->field(), Qt::Key_Return);
        QTRY_COMPARE(f.page(), QStringLiteral("chat"));
        QTRY_COMPARE(f.focus(), QStringLiteral("messageInput"));
        // The ids and states of the sample data are not fixed here. The test compares with what it
        // found first: another id after Alt+Down, another status after Ctrl+Shift+E.
        const qint64 first = f.open_id();
        press_plain(Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(f.open_id() != first);
        const QString status = f.window->conversation().record().value("status").toString();
        press(E, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(f.window->conversation().record().value("status").toString() != status);
        QCOMPARE(f.focus(), QStringLiteral("messageInput"));
        press_plain(Qt::Key_Escape);
        QTRY_COMPARE(f.page(), QStringLiteral("conversations"));
        press_alt_digit(2);
        QTRY_COMPARE(f.page(), QStringLiteral("dashboard"));
    }

    void shortcut_list_and_tooltips() {
        Fixture f;
        QVERIFY(f.show());
        // Two passes over the same checks: the null character is a marker for F1, and SLASH stands
        // for Ctrl+/. Both have latin 0, so the character decides which key is pressed.
        for (const PersianKey& key : {PersianKey{u'\0', 0}, SLASH}) {
            if (key.latin == 0 && key.character == u'\0') {
                press_plain(Qt::Key_F1);
            } else {
                press_plain(Qt::Key_Slash, Qt::ControlModifier);
            }
            ShortcutListDialog* list = nullptr;
            QTRY_VERIFY((list = f.window->findChild<ShortcutListDialog*>()) != nullptr &&
                        list->isVisible());
            QTRY_COMPARE(f.focus(), QStringLiteral("shortcutTable"));
            QStringList rows;
            for (int row = 0; row < list->table()->rowCount(); ++row) {
                // The keys without the isolates that keep them left to right.
                QString keys = list->table()->item(row, 1)->text();
                // U+2066 opens a left-to-right isolate and U+2069 closes it. Ctrl+K is 6
                // characters and 8 with the isolates, so mid(1, 6) gives the bare keys.
                QVERIFY(keys.startsWith(QChar(0x2066)) && keys.endsWith(QChar(0x2069)));
                rows << list->table()->item(row, 0)->text() + QStringLiteral(" = ") +
                            keys.mid(1, keys.size() - 2);
            }
            QVERIFY2(rows.contains(QStringLiteral(
                         "جابه‌جایی سریع میان گفتگوها = Ctrl+K")),
                     qPrintable(rows.join(u'\n')));
            QVERIFY(rows.contains(QStringLiteral("بستن یا بازگشایی گفتگو = Ctrl+Shift+E")));
            QVERIFY(rows.contains(QStringLiteral("داشبورد = Alt+2")));
            QVERIFY(rows.contains(QStringLiteral("فهرست میانبرها = Ctrl+/")));
            QTest::keyClick(list, Qt::Key_Escape);
            // Closing has to delete the dialog, not just hide it; otherwise the second pass could
            // find the one from the first.
            QTRY_VERIFY(f.window->findChild<ShortcutListDialog*>() == nullptr);
            QTRY_COMPARE(f.focus(), QStringLiteral("conversationList"));
        }
        // Pages are built when first shown, so the chat's buttons and their tooltips can be looked
        // up only once a conversation is open.
        press_plain(Qt::Key_Down, Qt::AltModifier);
        QTRY_COMPARE(f.page(), QStringLiteral("chat"));
        QVERIFY(f.part<QPushButton>(QStringLiteral("statusButton"))
                    ->toolTip()
                    .contains(QStringLiteral("(Ctrl+Shift+E)")));
        QVERIFY(f.part<QToolButton>(QStringLiteral("backButton"))
                    ->toolTip()
                    .contains(QStringLiteral("(Esc)")));
    }

    // Tab runs in reading order: the chat header from Back at the right to
    // the more button at the left; Back first on the profile and ticket pages.
    void tab_follows_reading_order() {
        Fixture f;
        QVERIFY(f.show());
        press_plain(Qt::Key_Down, Qt::AltModifier);
        QTRY_COMPARE(f.focus(), QStringLiteral("messageInput"));
        auto* back = f.part<QToolButton>(QStringLiteral("backButton"));
        back->setFocus();
        QStringList walked{f.focus()};
        // Four Tabs from Back give five names with the starting one, which must match the header
        // from right to left.
        for (int i = 0; i < 4; ++i) {
            press_plain(Qt::Key_Tab);
            walked << f.focus();
        }
        QCOMPARE(walked, (QStringList{"backButton", "priorityButton", "assignButton",
                                      "statusButton", "moreButton"}));
        // Tab leaves the composer instead of typing a tab.
        auto* input = f.part<QTextEdit>(QStringLiteral("messageInput"));
        input->setFocus();
        // A QTextEdit takes Tab as text by default, so both sides are checked: the focus left and
        // the field is still empty.
        press_plain(Qt::Key_Tab);
        QVERIFY(!input->hasFocus());
        QCOMPARE(input->toPlainText(), QString());

        for (const QString& name : {QStringLiteral("ticket"), QStringLiteral("profile")}) {
            f.window->show_page(name);
            QWidget* page = f.window->page(name);
            QWidget* first = first_tab_stop(page);
            QVERIFY(first != nullptr);
            // The Back button of these two pages has no object name, so it is recognised by its
            // accessible name, in English or in Persian.
            QCOMPARE(first->objectName(), QString());
            QVERIFY2(first->accessibleName().contains(QStringLiteral("Back")) ||
                         first->accessibleName().contains(QStringLiteral("بازگشت")),
                     qPrintable(name + u':' + first->accessibleName()));
            QTRY_VERIFY(first->hasFocus());
            QVERIFY(first->toolTip().contains(QStringLiteral("(Esc)")));
        }
    }
};

QTEST_MAIN(KeyboardCommandsTest)
#include "test_keyboard_commands.moc"
