// Renders the sign-in windows offscreen with the application's font, icon
// fonts and style sheet into build/screenshots/, so they can be looked at.

#include "app/api/mobile_api_client.h"
#include "app/application/session_keeper.h"
#include "app/pages/login/field_frame.h"
#include "app/pages/login/login_window.h"
#include "app/pages/splash/splash_window.h"
#include "app/secure_store/secure_token_store.h"
#include "app/state/remembered_email.h"
#include "app/styles/icon_fonts.h"
#include "support/application_look.h"
#include "support/credential_service.h"
#include "support/isolation.h"
#include "support/memory_credential_backend.h"
#include "support/screenshots.h"
#include "support/scripted_server.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The shared helper writes the file; the render must be the window's whole size.
void save_window_screenshot(QWidget& window, const QString& name) {
    // grab() measures in device pixels, so the sizes agree at a pixel ratio of 1. A failed check
    // here returns from this helper and marks the test as failed, but the calling test goes on.
    QCOMPARE(window.grab().size(), window.size());
    QVERIFY(!save_screenshot(window, name).isEmpty());
}

// Where no Windows icon font is installed the glyphs must come from the
// committed one, not from whatever text font happens to be the fallback.
void expect_icon_font(QWidget* widget) {
    // With a system icon font installed there is nothing to check, since the glyphs may then come
    // from that font.
    if (!segoe_icon_font_installed()) {
        QCOMPARE(QFontInfo(widget->font()).family(), QString::fromLatin1(FREE_ICON_FONT_FAMILY));
    }
}

// A login window over its own client and an in-memory token store.
struct LoginShot {
    AppConfig config;
    MobileApiClient api;
    SecureTokenStore store;
    SessionKeeper keeper;
    LoginWindow window;

    explicit LoginShot(const AppConfig& c = client_test_config(closed_api_url()))
        : config(c)
        , api(config)
        , store(config, std::make_shared<MemoryCredentialBackend>())
        , keeper(api, store)
        , window(api, keeper, QString(), nullptr, config) {}
};

} // namespace

class SignInScreenshots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. The look and the icon fonts must be in place before a window is
    // built and grabbed.
    void initTestCase() {
        apply_application_look(*qApp);
        QVERIFY(load_icon_fonts());
    }

    void splash_connecting_and_failed() {
        ScriptedServer server;
        ScriptedReply slow = ScriptedReply::json(R"({"ok":true})");
        slow.delay_ms = 800;
        server.script("ping", slow);
        const AppConfig config = client_test_config(server.api_url());
        MobileApiClient api(config);
        SecureTokenStore store(config, std::make_shared<MemoryCredentialBackend>());

        SplashWindow connecting(api, store, nullptr, config);
        connecting.show();
        QVERIFY(QTest::qWaitForWindowExposed(&connecting));
        QTRY_VERIFY(connecting.is_checking());
        QVERIFY(check_progress(connecting)->isVisible());
        save_window_screenshot(connecting, QStringLiteral("splash_connecting"));
        // The ping uses the client: let it end before the client goes.
        QTRY_VERIFY(!connecting.is_checking());
        connecting.hide();

        const AppConfig closed = client_test_config(closed_api_url());
        MobileApiClient offline_api(closed);
        SplashWindow failed(offline_api, store, nullptr, closed);
        failed.show();
        QTRY_VERIFY(retry_button(failed)->isVisible());
        save_window_screenshot(failed, QStringLiteral("splash_retry"));
    }

    void login_empty_and_with_error() {
        const IsolatedEnvironment nothing_remembered;
        LoginShot shot;
        LoginWindow& window = shot.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        expect_icon_font(eye_button(*password_field(window)));
        expect_icon_font(field_icon(*email_field(window)));
        QCOMPARE(email_field(window)->edit()->layoutDirection(), Qt::LeftToRight);
        // The field captions sit at the right edge of the fields on screen.
        int captions = 0;
        for (QLabel* caption : window.findChildren<QLabel*>()) {
            if (caption->property("role").toString() == QStringLiteral("caption")) {
                ++captions;
                const QWidget* field = email_field(window);
                QCOMPARE(caption->mapTo(&window, QPoint(caption->width(), 0)).x(),
                         field->mapTo(&window, QPoint(field->width(), 0)).x());
            }
        }
        QCOMPARE(captions, 2);
        save_window_screenshot(window, QStringLiteral("login_empty"));

        password_field(window)->edit()->setText(QString());
        window.submit();
        QVERIFY(sign_in_error(window)->isVisible());
        save_window_screenshot(window, QStringLiteral("login_error"));

        password_field(window)->edit()->setText(QStringLiteral("secret"));
        eye_button(*password_field(window))->click();
        save_window_screenshot(window, QStringLiteral("login_password_shown"));

        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY(QTest::qWaitForWindowExposed(box));
            QVERIFY(!save_screenshot(*box, QStringLiteral("login_forgotten_password")).isEmpty());
            seen = true;
            box->button(QMessageBox::Ok)->click();
        });
        forgot_button(window)->click();
        QTRY_VERIFY(seen);
    }

    // The operator who signed in last: their address, the cursor in the
    // password field (its frame in the brand colour).
    void login_remembered() {
        const IsolatedEnvironment env;
        remember_email(QStringLiteral("sara.ahmadi@varzano.example"));
        LoginShot shot;
        LoginWindow& window = shot.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(email_field(window)->edit()->text(),
                 QStringLiteral("sara.ahmadi@varzano.example"));
        QTRY_VERIFY(password_field(window)->edit()->hasFocus());
        save_window_screenshot(window, QStringLiteral("login_remembered"));
    }

    // The line under the button: the claim over a checked https address,
    // a warning over one whose certificate is not checked (the other
    // shots' address is http, which warns too).
    void login_connection_lines() {
        for (const bool verify : {true, false}) {
            AppConfig config =
                client_test_config(QStringLiteral("https://127.0.0.1:9/api/mobile.php"));
            config.verify_tls = verify;
            LoginShot shot(config);
            LoginWindow& window = shot.window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(window.findChild<QLabel*>(QStringLiteral("connectionSecurity")));
            save_window_screenshot(window, verify ? QStringLiteral("login_secure")
                                                  : QStringLiteral("login_unverified"));
        }
    }
};

QTEST_MAIN(SignInScreenshots)
#include "test_sign_in_screenshots.moc"
