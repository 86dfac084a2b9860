#include "app/api/mobile_api_client.h"
#include "app/application/startup.h"
#include "app/background_task.h"
#include "app/data/demo/demo_data.h"
#include "app/main_window/main_window.h"
#include "app/notifications/notification_settings.h"
#include "app/state/app_state.h"
#include "app/styles/icon_fonts.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/nav_button.h"
#include "app/widgets/navigation/navigation_sidebar.h"
#include "support/isolation.h"
#include "support/screenshots.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStyleFactory>
#include <QTest>
#include <memory>

namespace {

// The signed-in window of the demo session.
struct DemoWindow {
    IsolatedEnvironment env;
    AppConfig config = [] {
        AppConfig demo;
        demo.demo_mode = true;
        return demo;
    }();
    MobileApiClient api{config, QString::fromLatin1(DEMO_TOKEN)};
    AppState state;
    std::unique_ptr<MainWindow> built;

    DemoWindow() {
        state.apply_login(DEMO_LOGIN_PAYLOAD());
        built = std::make_unique<MainWindow>(api, state, nullptr, false, config);
    }
    // The window's calls to the demo session end before the client goes.
    ~DemoWindow() {
        built.reset();
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }
};

} // namespace

// The signed-in window in demo mode, rendered with the application's own
// font, icon font and style sheet.
class TestMainWindowScreenshot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        app->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // The family name returned here goes into the style sheet below, so the font has to be
        // loaded first.
        const QString family = load_application_font(*app);
        load_icon_fonts();
        app->setStyleSheet(application_stylesheet(family));
    }

    void main_window_in_demo_mode() {
        DemoWindow demo;
        MainWindow& window = *demo.built;
        AppState& state = demo.state;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        NavigationSidebar* navigation = sidebar(window);
        QCOMPARE(navigation->button("conversations")->findChild<Badge*>("navBadge")->text(),
                 QString::number(state.total_unread()));
        // Nothing of the navigation column is cut off: every label gets the
        // width its text asks for.
        const QList<QLabel*> labels = navigation->findChildren<QLabel*>();
        for (QLabel* text : labels) {
            if (text->isVisible() && !text->text().isEmpty()) {
                QVERIFY2(text->width() >= text->minimumSizeHint().width(),
                         qPrintable(text->text()));
            }
        }

        const QString path = save_screenshot(window, QStringLiteral("main_window"));
        QVERIFY2(!path.isEmpty(), "screenshot not written");
        const QImage image(path);
        QCOMPARE(image.size() / image.devicePixelRatio(), window.size());
        // The white navigation column ends at the right edge.
        const QColor edge = image.pixelColor(image.width() - 5, image.height() / 2);
        QCOMPARE(edge, QColor(Qt::white));
        qInfo("%s", qPrintable(path));
    }

    // Do not disturb on: the account footer says so under the role, and
    // nothing of the footer is cut off.
    void footer_with_do_not_disturb() {
        DemoWindow demo;
        MainWindow& window = *demo.built;
        window.notification_settings().set_do_not_disturb(true);
        window.show_page(QStringLiteral("settings"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* footer = sidebar(window)->findChild<AccountFooter*>(QStringLiteral("accountFooter"));
        QWidget* quiet = footer->findChild<QWidget*>(QStringLiteral("footerQuiet"));
        QVERIFY(quiet->isVisible());
        QVERIFY(footer->rect().contains(quiet->geometry()));
        for (QLabel* text : quiet->findChildren<QLabel*>()) {
            QVERIFY2(text->width() >= text->minimumSizeHint().width(), qPrintable(text->text()));
        }
        QVERIFY(!save_screenshot(window, QStringLiteral("main_window_do_not_disturb")).isEmpty());
        QVERIFY(
            !save_screenshot(*footer, QStringLiteral("sidebar_footer_do_not_disturb")).isEmpty());
    }
};

QTEST_MAIN(TestMainWindowScreenshot)
#include "test_main_window_screenshot.moc"
