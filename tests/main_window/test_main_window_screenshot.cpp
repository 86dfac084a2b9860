#include "app/api/mobile_api_client.h"
#include "app/application/startup.h"
#include "app/data/demo/demo_data.h"
#include "app/main_window/main_window.h"
#include "app/state/app_state.h"
#include "app/styles/icon_fonts.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/nav_button.h"
#include "app/widgets/navigation/navigation_sidebar.h"
#include "support/isolation.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStyleFactory>
#include <QTest>

// The signed-in window in demo mode, rendered with the application's own
// font, icon font and style sheet.
class TestMainWindowScreenshot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        app->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        const QString family = load_application_font(*app);
        load_icon_fonts();
        app->setStyleSheet(application_stylesheet(family));
    }

    void main_window_in_demo_mode() {
        IsolatedEnvironment env;
        AppConfig config;
        config.demo_mode = true;
        MobileApiClient api(config);
        AppState state;
        state.apply_login(DEMO_LOGIN_PAYLOAD());
        MainWindow window(api, state, nullptr, false, config);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        NavigationSidebar* sidebar = window.sidebar();
        QCOMPARE(sidebar->button("conversations")->findChild<Badge*>("navBadge")->text(),
                 QString::number(state.total_unread()));
        // Nothing of the navigation column is cut off: every label gets the
        // width its text asks for.
        const QList<QLabel*> labels = sidebar->findChildren<QLabel*>();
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
};

QTEST_MAIN(TestMainWindowScreenshot)
#include "test_main_window_screenshot.moc"
