#include "app/api/mobile_api_client.h"
#include "app/application/startup.h"
#include "app/background_task.h"
#include "app/data/demo/demo_data.h"
#include "app/main_window/main_window.h"
#include "app/pages/settings/settings_page.h"
#include "app/state/app_state.h"
#include "app/state/operator_status.h"
#include "app/styles/icon_fonts.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/plain_text_label.h"
#include "app/widgets/common/settings_row.h"
#include "app/widgets/common/switch.h"
#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/navigation_sidebar.h"
#include "support/dev_server.h"
#include "support/isolation.h"
#include "support/page_look.h"
#include "support/screenshots.h"
#include "support/scripted_server.h"
#include "support/stdout_capture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <memory>

namespace {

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

struct Fixture {
    IsolatedEnvironment env;
    ScriptedServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    AppState state;
    std::unique_ptr<OperatorStatus> status;
    std::unique_ptr<SettingsPage> page;
    std::unique_ptr<QSignalSpy> auth;
    std::unique_ptr<QSignalSpy> failed;

    explicit Fixture(bool demo = false, const QString& api_url = {}) {
        config.api_base_url = api_url.isEmpty() ? server.api_url() : api_url;
        config.demo_mode = demo;
        config.request_timeout_seconds = 5;
        api = std::make_unique<MobileApiClient>(config, QStringLiteral("session-token"));
    }
    ~Fixture() {
        page.reset();
        status.reset();
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }
    void build() {
        status = std::make_unique<OperatorStatus>(*api, state);
        page = std::make_unique<SettingsPage>(state, *status, config);
        page->resize(1100, 1250);
        auth = std::make_unique<QSignalSpy>(status.get(), &OperatorStatus::auth_failed);
        failed = std::make_unique<QSignalSpy>(status.get(), &OperatorStatus::failed);
    }
    QString text(const char* name) const {
        return shown_text(page->findChild<QLabel*>(QLatin1String(name))->text());
    }
    QPushButton* button() const { return page->findChild<QPushButton*>("statusButton"); }
    QMenu* menu() const { return page->findChild<QMenu*>("statusMenu"); }
    QMessageBox* box() const { return page->findChild<QMessageBox*>("messageBox"); }
    int status_requests() const { return int(server.requests_for("set_status").size()); }

    // Opens the menu as the operator does and picks the entry for `wanted`.
    void choose(const QString& wanted) {
        button()->click();
        QMenu* open = menu();
        QVERIFY(open);
        const QString title =
            wanted == QLatin1String("online") ? QStringLiteral("آنلاین") : QStringLiteral("آفلاین");
        for (QAction* a : open->actions()) {
            if (a->text().trimmed().endsWith(title)) {
                a->trigger();
            }
        }
        open->close();
    }
};

} // namespace

class SettingsPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { use_application_look(); }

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

    // The profile follows the session: placeholders until it has values,
    // then every session change.
    void profile_follows_the_session() {
        Fixture f;
        f.build();
        QCOMPARE(f.text("profileName"), QStringLiteral("Sara Ahmadi"));
        QCOMPARE(f.text("profileEmail"), QStringLiteral("operator@varzano.example"));
        f.state.apply_login(session("support_agent", "offline", "نیما فراهانی"));
        QCOMPARE(f.text("profileName"), QStringLiteral("نیما فراهانی"));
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
        const int minimum = f.page->minimumSizeHint().width();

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
            QVERIFY(card->rect().contains(QRect(shown->mapTo(card, QPoint()), shown->size())));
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
        QCOMPARE(actions.at(0)->text(), QStringLiteral("●  آنلاین"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("    آفلاین"));
        // The current one sends nothing.
        actions.at(0)->trigger();
        spin_event_loop(100);
        QCOMPARE(f.status_requests(), 0);
    }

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
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        Fixture f;
        ScriptedReply slow = ScriptedReply::json(reply);
        slow.delay_ms = 150;
        f.server.script("set_status", slow);
        f.server.script("conversations", ScriptedReply::json(R"({"ok":true,"conversations":[]})"));
        f.state.apply_login(session("agent", "online"));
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
        QVERIFY(!button->isEnabled());
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(f.state.user().status, shown);
        QCOMPARE(button->text(),
                 shown == "online" ? QStringLiteral("آنلاین") : QStringLiteral("آفلاین"));
        QCOMPARE(window.sidebar()
                     ->findChild<AccountFooter*>()
                     ->findChild<Avatar*>("footerAvatar")
                     ->online(),
                 shown == "online");
        const std::vector<RecordedRequest> sent = f.server.requests_for("set_status");
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent.front().form_value("status"), QStringLiteral("offline"));
    }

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
        f.page->choose_status(QStringLiteral("away"));
        f.page->choose_status(QStringLiteral("  ONLINE "));
        spin_event_loop(100);
        QCOMPARE(f.server.request_count(), 0);
    }

    // The presentation rows store and send nothing; a switch only flips.
    void switches_and_rows_change_only_their_look() {
        Fixture f;
        f.state.apply_login(session("agent", "online"));
        f.build();
        f.page->show();
        QSignalSpy status(&f.state, &AppState::status_changed);
        QSignalSpy session_changes(&f.state, &AppState::session_changed);
        const QList<Switch*> switches = f.page->findChildren<Switch*>();
        QCOMPARE(switches.size(), 7);
        for (Switch* s : switches) {
            const bool before = s->isChecked();
            QTest::mouseClick(s, Qt::LeftButton);
            QCOMPARE(s->isChecked(), !before);
        }
        for (SettingsRow* row : f.page->findChildren<SettingsRow*>()) {
            QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
        }
        spin_event_loop(100);
        QCOMPARE(f.server.request_count(), 0);
        QCOMPARE(status.count(), 0);
        QCOMPARE(session_changes.count(), 0);
        QVERIFY(!f.page->findChild<QMessageBox*>());
    }

    void demo_mode_applies_the_status_at_once() {
        Fixture f(true);
        f.state.apply_login(DEMO_LOGIN_PAYLOAD());
        f.build();
        f.page->show();
        f.choose("offline");
        QCOMPARE(f.state.user().status, QStringLiteral("offline"));
        QCOMPARE(f.button()->text(), QStringLiteral("آفلاین"));
        QVERIFY(f.button()->isEnabled());
        QCOMPARE(f.server.request_count(), 0);
        f.choose("online");
        QTRY_VERIFY(layout_settled(*f.page));
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("settings/demo")).isEmpty());
    }

    void against_the_development_server() {
        DevServer dev;
        if (!dev.start()) {
            QSKIP(qPrintable(dev.error()));
        }
        Fixture f(false, dev.api_url());
        f.config.site_base_url = dev.site_url();
        const QJsonObject login = f.api->login(DevServer::email(), DevServer::password());
        f.api->set_token(login.value("token").toString());
        f.state.apply_login(login);
        f.build();
        f.page->show();
        QCOMPARE(f.text("profileName"), login.value("user").toObject().value("name").toString());
        f.choose(f.state.user().status == QLatin1String("online") ? "offline" : "online");
        QTRY_VERIFY(f.button()->isEnabled());
        const QString now = f.state.user().status;
        QCOMPARE(f.api->me().value("user").toObject().value("status").toString(), now);
        f.choose("online");
        QTRY_COMPARE(f.state.user().status, QStringLiteral("online"));
        QTRY_VERIFY(layout_settled(*f.page));
        QVERIFY(!save_screenshot(*f.page, QStringLiteral("settings/live")).isEmpty());
        QCOMPARE(f.auth->count(), 0);
    }
};

QTEST_MAIN(SettingsPageTest)
#include "test_settings_page.moc"
