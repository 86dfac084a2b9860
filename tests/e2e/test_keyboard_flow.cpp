// The operator's day by keyboard alone in the real program against the
// development server, the Persian layout active after signing in: sign in,
// open a conversation from the quick switcher, reply, note, priority,
// close and reopen, back, the dashboard, the shortcut list, sign out. After
// each step the focus is where the next key goes: the client's probe prints
// every focus change, and the last one must name that control.

#include "e2e_support.h"

#include <QTest>

using namespace e2e;

namespace {

constexpr int STEP_TIMEOUT_MS = 15000;
const QString EMAIL = QStringLiteral("sara@varzano.test");
const QString PASSWORD = QStringLiteral("varzano-dev");
const QByteArray FOCUS_LINE = "[Probe] focus ";

struct Focus {
    QString name;
    QString page;
};

// The control the client's last focus line names.
Focus focus_now(Varzano& app) {
    const QByteArray out = app.output();
    const qsizetype at = out.lastIndexOf(FOCUS_LINE);
    if (at < 0) {
        return {};
    }
    const qsizetype end = out.indexOf('\n', at);
    const QStringList fields =
        QString::fromUtf8(out.mid(at + FOCUS_LINE.size(), end - at - FOCUS_LINE.size()))
            .split(u' ');
    Focus focus;
    for (const QString& field : fields) {
        if (field.startsWith(QLatin1String("name="))) {
            focus.name = field.mid(5);
        } else if (field.startsWith(QLatin1String("page="))) {
            focus.page = field.mid(5);
        }
    }
    return focus;
}

bool focus_lands(Varzano& app, const QString& name, int timeout_ms = STEP_TIMEOUT_MS) {
    return wait_until([&] { return focus_now(app).name == name; }, timeout_ms);
}

// Tab (or Shift+Tab) until the focus is on `name`, one key at a time.
bool tab_to(Varzano& app, const QString& name, bool backwards) {
    for (int i = 0; i < 40 && focus_now(app).name != name; ++i) {
        const qsizetype before = app.output().count(FOCUS_LINE);
        if (!press_keys({backwards ? QStringLiteral("shift+Tab") : QStringLiteral("Tab")}) ||
            !wait_until([&] { return app.output().count(FOCUS_LINE) > before; }, 5000)) {
            return false;
        }
    }
    return focus_now(app).name == name;
}

QString focus_report(Varzano& app) {
    const Focus f = focus_now(app);
    return QStringLiteral("focus on ") + f.name + QStringLiteral(" in ") + f.page;
}

} // namespace

class KeyboardFlowTest : public QObject {
    Q_OBJECT

    MockService server_;

    // The focus stays on `name` after the request the server logs as `line`.
    void stays_after(Varzano& app, const Window& main, qsizetype mark, const QByteArray& line,
                     const QString& name) {
        QVERIFY2(server_.wait_for_output_after(mark, line, STEP_TIMEOUT_MS),
                 app.report().constData());
        QVERIFY(settled(main));
        QVERIFY2(focus_now(app).name == name, qPrintable(focus_report(app)));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(clear_stored_credential(), "the Secret Service of this session is not usable");
        QVERIFY2(server_.start({}), server_.output().constData());
    }
    void cleanupTestCase() {
        run_tool(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
        clear_stored_credential();
    }

    void a_day_by_keyboard_with_the_persian_layout() {
        QProcessEnvironment env = server_.client_environment();
        env.insert(QStringLiteral("VARZANO_PROBE"), QStringLiteral("1"));
        Varzano app;
        QVERIFY(app.start(env));
        const std::optional<Window> main = sign_in_to_main(app, EMAIL, PASSWORD);
        QVERIFY2(main, app.report().constData());
        // Signed in: the keys go to the inbox's list once the window has
        // the display's focus (no window manager here hands it over).
        QVERIFY(focus(*main));
        QVERIFY2(focus_lands(app, QStringLiteral("conversationList")), app.report().constData());
        QVERIFY2(server_.wait_for_output("[mock] GET conversations 200", STEP_TIMEOUT_MS),
                 app.report().constData());

        // From here on every key comes as the Persian layout gives it.
        QVERIFY(run_tool(QStringLiteral("setxkbmap"), {QStringLiteral("ir")}).ok());

        // Ctrl+K (Ctrl+ن): the switcher's field; Return opens its first row.
        qsizetype mark = server_.output().size();
        QVERIFY(press_keys({QStringLiteral("ctrl+Arabic_noon")}));
        QVERIFY2(focus_lands(app, QStringLiteral("quickSwitcherField")),
                 qPrintable(focus_report(app)));
        QVERIFY(settled(*main));
        QVERIFY(!screenshot(QStringLiteral("keyboard_1_switcher")).isEmpty());
        QVERIFY(press_keys({QStringLiteral("Return")}));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] GET messages 200", STEP_TIMEOUT_MS),
                 app.report().constData());
        QVERIFY2(focus_lands(app, QStringLiteral("messageInput")), qPrintable(focus_report(app)));
        QCOMPARE(focus_now(app).page, QStringLiteral("ChatPage"));

        // A reply with Ctrl+Return: the field is still the focus after it went.
        mark = server_.output().size();
        QVERIFY(type_text(QStringLiteral("سلام، بررسی می‌کنم.")));
        QVERIFY(press_keys({QStringLiteral("ctrl+Return")}));
        stays_after(app, *main, mark, "[mock] POST send 200", QStringLiteral("messageInput"));

        // Ctrl+Shift+N (Ctrl+Shift+د): note mode; a note sent, then Esc on an
        // empty note leaves note mode without leaving the page.
        QVERIFY(press_keys({QStringLiteral("ctrl+shift+Arabic_dal")}));
        mark = server_.output().size();
        QVERIFY(type_text(QStringLiteral("یادداشت")));
        QVERIFY(press_keys({QStringLiteral("ctrl+Return")}));
        stays_after(app, *main, mark, "[mock] POST send 200", QStringLiteral("messageInput"));
        QVERIFY(press_keys({QStringLiteral("ctrl+shift+Arabic_dal"), QStringLiteral("Escape")}));
        QVERIFY(settled(*main));
        QCOMPARE(focus_now(app).page, QStringLiteral("ChatPage"));
        QCOMPARE(focus_now(app).name, QStringLiteral("messageInput"));

        // Shift+Tab back to the priority button, Return opens its menu, the
        // first entry chosen: the focus stays on the button.
        QVERIFY2(tab_to(app, QStringLiteral("priorityButton"), true),
                 qPrintable(focus_report(app)));
        mark = server_.output().size();
        QVERIFY(press_keys({QStringLiteral("Return")}));
        QVERIFY(wait_until([&] { return app.windows().size() > 1; }, STEP_TIMEOUT_MS));
        QVERIFY(press_keys({QStringLiteral("Down"), QStringLiteral("Return")}));
        stays_after(app, *main, mark, "[mock] POST conv_update 200",
                    QStringLiteral("priorityButton"));

        // Tab on to the close button and press it; then Ctrl+Shift+E
        // (Ctrl+Shift+ث) reopens. The focus stays on the button throughout.
        QVERIFY2(tab_to(app, QStringLiteral("statusButton"), false), qPrintable(focus_report(app)));
        mark = server_.output().size();
        QVERIFY(press_keys({QStringLiteral("Return")}));
        stays_after(app, *main, mark, "[mock] POST close 200", QStringLiteral("statusButton"));
        mark = server_.output().size();
        QVERIFY(press_keys({QStringLiteral("ctrl+shift+Arabic_theh")}));
        stays_after(app, *main, mark, "[mock] POST reopen 200", QStringLiteral("statusButton"));
        QVERIFY(!screenshot(QStringLiteral("keyboard_2_chat"), main).isEmpty());

        // Esc: back to the inbox, the list focused.
        QVERIFY(press_keys({QStringLiteral("Escape")}));
        QVERIFY2(focus_lands(app, QStringLiteral("conversationList")),
                 qPrintable(focus_report(app)));
        QCOMPARE(focus_now(app).page, QStringLiteral("ConversationsPage"));

        // Alt+2 (Alt+۲): the dashboard, focus inside it.
        QVERIFY(press_keys({QStringLiteral("alt+Farsi_2")}));
        QVERIFY2(wait_until([&] { return focus_now(app).page == QStringLiteral("DashboardPage"); },
                            STEP_TIMEOUT_MS),
                 qPrintable(focus_report(app)));
        const QString on_dashboard = focus_now(app).name;

        // F1: the shortcut list takes the keys; Esc gives them back.
        QVERIFY(press_keys({QStringLiteral("F1")}));
        QVERIFY2(focus_lands(app, QStringLiteral("shortcutTable")), qPrintable(focus_report(app)));
        QVERIFY(settled(*main));
        QVERIFY(!screenshot(QStringLiteral("keyboard_3_shortcut_list")).isEmpty());
        QVERIFY(press_keys({QStringLiteral("Escape")}));
        QVERIFY(wait_until([&] { return app.windows().size() == 1; }, STEP_TIMEOUT_MS));
        // The display's focus back to the window, as a window manager would.
        QVERIFY(focus(*main));
        QVERIFY2(focus_lands(app, on_dashboard), qPrintable(focus_report(app)));

        // Sign out from the account footer's menu, by Tab and Return.
        QVERIFY2(tab_to(app, QStringLiteral("accountFooter"), false),
                 qPrintable(focus_report(app)));
        mark = server_.output().size();
        QVERIFY(press_keys({QStringLiteral("Return")}));
        QVERIFY(wait_until([&] { return app.windows().size() > 1; }, STEP_TIMEOUT_MS));
        QVERIFY(press_keys({QStringLiteral("Up"), QStringLiteral("Return")}));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] POST logout 200", STEP_TIMEOUT_MS),
                 app.report().constData());
        const std::optional<Window> login =
            app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, STEP_TIMEOUT_MS);
        QVERIFY(login);
        QVERIFY(focus(*login));
        // The remembered operator's password field waits for the keys.
        QVERIFY2(focus_lands(app, QStringLiteral("passwordField/QLineEdit")),
                 qPrintable(focus_report(app)));
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    KeyboardFlowTest test;
    return run_tests(test, argc, argv);
}
#include "test_keyboard_flow.moc"
