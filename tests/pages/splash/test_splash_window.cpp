// The splash against a scripted server and the real credential store.

#include "app/api/mobile_api_client.h"
#include "app/data/demo/demo_data.h"
#include "app/pages/splash/splash_window.h"
#include "app/secure_store/secure_token_store.h"
#include "app/styles/palette.h"
#include "support/credential_service.h"
#include "support/isolation.h"
#include "support/memory_credential_backend.h"
#include "support/page_look.h"
#include "support/scripted_server.h"
#include "support/shown_text.h"
#include "support/stdout_capture.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <memory>

// QTest data tables keep their cells in QVariant, so the reply type has to be declared to the
// meta-type system before addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

const QString SAVED_TOKEN = QStringLiteral("saved-token-4d1e");
const QString UNREACHABLE = QStringLiteral("ارتباط با سرور برقرار نشد.");
const QString EXPIRED = QStringLiteral(
    "نشست ذخیره‌شده منقضی شده است. لطفاً دوباره وارد "
    "شوید.");
const QString RETRY = QStringLiteral("تلاش مجدد");

// The user's status is "offline", so a splash that changed the status by itself would show up as a
// difference.
const QByteArray ME_REPLY =
    R"({"ok":true,"user":{"id":2,"name":"Op","status":"offline"},"workspace":{"id":1}})";

// A store in memory that notes the threads it is read on.
class ThreadNotingBackend : public MemoryCredentialBackend {
public:
    ReadResult read(const QString& service, const QString& user) override {
        QMutexLocker lock(&threads_mutex_);
        threads_ << QThread::currentThread();
        return MemoryCredentialBackend::read(service, user);
    }
    QList<QThread*> threads() const {
        QMutexLocker lock(&threads_mutex_);
        return threads_;
    }

private:
    mutable QMutex threads_mutex_;
    QList<QThread*> threads_;
};

struct Options {
    bool demo = false;
    bool closed_server = false;
    bool broken_store = false;
    QString api_url{}; // instead of the scripted server's or the closed port's
    std::shared_ptr<CredentialBackend> backend{};
};

// One splash with its own server, client and credential entry.
struct Splash {
    // Member order matters: config takes the server's address, api and store take config, window
    // takes api and store, and the spies watch window. Destruction runs the other way, so the
    // spies and the window go before the client, the store and the server.
    ScriptedServer server;
    AppConfig config;
    MobileApiClient api;
    SecureTokenStore store;
    SplashWindow window;
    QSignalSpy authenticated;
    QSignalSpy login_required;

    explicit Splash(Options o = {})
        : config(client_test_config(!o.api_url.isEmpty() ? o.api_url
                                    : o.closed_server    ? closed_api_url()
                                                         : server.api_url(),
                                    o.demo))
        , api(config)
        , store(o.broken_store ? SecureTokenStore(config, failing_credential_backend())
                : o.backend    ? SecureTokenStore(config, o.backend)
                               : SecureTokenStore(config))
        , window(api, store, nullptr, config)
        , authenticated(&window, &SplashWindow::authenticated)
        , login_required(&window, &SplashWindow::login_required) {
        server.script("ping", ScriptedReply::json(R"({"ok":true,"time":"2025-05-15 09:30:00"})"));
    }

    // Background calls use the client and the store: let them end first.
    ~Splash() {
        // A destructor's body runs before its members are destroyed, so the pool is drained while
        // api, store and window still exist. The entry is removed after that, with no background
        // call left to read or write it.
        QThreadPool::globalInstance()->waitForDone();
        remove_test_entry(store);
    }

    int outcomes() const { return int(authenticated.count() + login_required.count()); }
    // Shown, enabled and not held by a retry on its way.
    bool retry_offered() const {
        const QPushButton* retry = retry_button(window);
        return retry->isVisible() && retry->isEnabled() && retry->text() == RETRY;
    }
};

} // namespace

class SplashWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layout_keeps_its_slots() {
        Splash s;
        QCOMPARE(s.window.windowTitle(), QStringLiteral("ورزانو"));
        QCOMPARE(s.window.size(), QSize(800, 560));
        QCOMPARE(s.window.minimumSize(), QSize(700, 500));
        QCOMPARE(s.window.centralWidget()->objectName(), QStringLiteral("pageRoot"));
        QCOMPARE(splash_logo(s.window)->size(), QSize(96, 96));
        // The logo's tile is the brand blue, around a white bubble.
        const QImage logo = splash_logo(s.window)->pixmap().toImage();
        QCOMPARE(logo.pixelColor(48, 8), QColor(PRIMARY));
        QCOMPARE(logo.pixelColor(48, 60), QColor(SURFACE));
        QCOMPARE(connection_label(s.window)->text(), shown(QStringLiteral("در حال اتصال…")));
        QCOMPARE(status_label(s.window)->text(),
                 shown(QStringLiteral("در حال برقراری ارتباط با سرور ...")));
        QCOMPARE(check_progress(s.window)->maximum(), 0);
        QVERIFY(!check_progress(s.window)->isTextVisible());
        QCOMPARE(retry_button(s.window)->text(), RETRY);
        QCOMPARE(retry_button(s.window)->property("variant").toString(),
                 QStringLiteral("secondary"));
        // Nothing starts before the window is shown, queued work included.
        QCoreApplication::processEvents();
        QCOMPARE(s.server.request_count(), 0);

        s.server.script("ping", ScriptedReply::json("{\"ok\":false}", 503));
        s.window.show();
        QTRY_VERIFY(s.retry_offered());
        // The hidden rows keep their height, so nothing below them moves.
        QCOMPARE(connection_label(s.window)->parentWidget()->height(), 22);
        QCOMPARE(check_progress(s.window)->parentWidget()->height(), 7);
        QCOMPARE(retry_button(s.window)->parentWidget()->height(), 42);
        QCOMPARE(status_label(s.window)->height(), 42);
        QVERIFY(!check_progress(s.window)->isVisible());
        QVERIFY(!connection_label(s.window)->isVisible());
    }

    void no_saved_token_asks_for_sign_in() {
        Splash s;
        s.window.show();
        QTRY_COMPARE(s.login_required.count(), 1);
        QCOMPARE(s.login_required.at(0).at(0).toString(), QString());
        QCOMPARE(s.authenticated.count(), 0);
        QCOMPARE(s.server.requests_for("ping").size(), size_t(1));
        QCOMPARE(s.server.requests_for("me").size(), size_t(0));
        QCOMPARE(s.api.token(), std::nullopt);
        QVERIFY(!s.window.is_checking());
        QVERIFY(!check_progress(s.window)->isVisible());
        QVERIFY(!retry_button(s.window)->isVisible());
    }

    void saved_token_and_good_me_restore_the_session() {
        Splash s;
        s.store.save(SAVED_TOKEN, 5184000);
        s.server.script("me", ScriptedReply::json(ME_REPLY));
        s.window.show();
        QTRY_COMPARE(s.authenticated.count(), 1);
        const QJsonObject reply = s.authenticated.at(0).at(0).toJsonObject();
        QCOMPARE(reply.value("user").toObject().value("name").toString(), QStringLiteral("Op"));
        // The status comes from the reply; the splash does not set it.
        QCOMPARE(reply.value("user").toObject().value("status").toString(),
                 QStringLiteral("offline"));
        QCOMPARE(s.authenticated.at(0).at(1).toString(), SAVED_TOKEN);
        QCOMPARE(s.login_required.count(), 0);
        const auto me = s.server.requests_for("me");
        QCOMPARE(me.size(), size_t(1));
        QCOMPARE(me.front().header("authorization"), "Bearer " + SAVED_TOKEN);
        QCOMPARE(s.api.token(), std::optional<QString>(SAVED_TOKEN));
        QCOMPARE(s.server.requests_for("set_status").size(), size_t(0));
        QVERIFY(!check_progress(s.window)->isVisible());
        QVERIFY(!connection_label(s.window)->isVisible());
    }

    // What `me` says about the saved token decides whether it stays stored.
    void me_outcomes_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("kept");
        QTest::newRow("401 removes the token")
            << ScriptedReply::json(R"({"ok":false,"error":"expired"})", 401) << EXPIRED << false;
        QTest::newRow("token_expired code removes it")
            << ScriptedReply::json(R"({"ok":false,"code":"token_expired"})", 403) << EXPIRED
            << false;
        QTest::newRow("ok missing keeps it")
            << ScriptedReply::json(R"({"user":{"id":2}})")
            << QStringLiteral("پاسخ نشست ذخیره‌شده نامعتبر است.")
            << true;
        QTest::newRow("ok as text keeps it")
            << ScriptedReply::json(R"({"ok":"true"})")
            << QStringLiteral("پاسخ نشست ذخیره‌شده نامعتبر است.")
            << true;
    }
    void me_outcomes() {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, message);
        QFETCH(bool, kept);
        Splash s;
        s.store.save(SAVED_TOKEN);
        s.server.script("me", reply);
        s.window.show();
        QTRY_COMPARE(s.login_required.count(), 1);
        QCOMPARE(s.login_required.at(0).at(0).toString(), message);
        QCOMPARE(s.authenticated.count(), 0);
        QCOMPARE(s.store.load(), kept ? std::optional<QString>(SAVED_TOKEN) : std::nullopt);
        QCOMPARE(s.api.token(), std::nullopt);
        QVERIFY(!retry_button(s.window)->isVisible());
    }

    void me_server_error_offers_retry_and_keeps_the_token() {
        StdoutCapture out;
        Splash s;
        s.store.save(SAVED_TOKEN);
        s.server.script("me", ScriptedReply::json(R"({"ok":false,"error":"db down"})", 500));
        s.window.show();
        QTRY_VERIFY(s.retry_offered());
        QCOMPARE(status_label(s.window)->text(),
                 QStringLiteral("بررسی نشست ذخیره‌شده انجام نشد."));
        QCOMPARE(retry_button(s.window)->text(), RETRY);
        QCOMPARE(s.outcomes(), 0);
        QCOMPARE(s.store.load(), std::optional<QString>(SAVED_TOKEN));
        QCOMPARE(s.api.token(), std::optional<QString>(SAVED_TOKEN));
        QTRY_VERIFY(out.text().contains("[Splash] Session check failed: ApiError db down\n"));
        QVERIFY(!out.text().contains(SAVED_TOKEN));

        // A retry starts again from ping and now gets through.
        s.server.script("me", ScriptedReply::json(ME_REPLY));
        retry_button(s.window)->click();
        QTRY_COMPARE(s.authenticated.count(), 1);
        QCOMPARE(s.server.requests_for("ping").size(), size_t(2));
        QCOMPARE(s.server.requests_for("me").size(), size_t(2));
    }

    void unreachable_server_offers_retry_data() {
        QTest::addColumn<bool>("closed");
        QTest::addColumn<ScriptedReply>("ping");
        QTest::addColumn<QString>("line");
        QTest::newRow("ok as text") << false << ScriptedReply::json(R"({"ok":"true"})")
                                    << "[Splash] Connection failed: ApiError "
                                       "پاسخ بررسی اتصال سرور نامعتبر است.";
        QTest::newRow("ok missing") << false << ScriptedReply::json(R"({"pong":1})")
                                    << "[Splash] Connection failed: ApiError "
                                       "پاسخ بررسی اتصال سرور نامعتبر است.";
        QTest::newRow("server error")
            << false << ScriptedReply::json(R"({"ok":false,"error":"maintenance"})", 503)
            << "[Splash] Connection failed: ApiError maintenance";
        QTest::newRow("connection refused")
            << true << ScriptedReply() << "[Splash] Connection failed: ApiError " + UNREACHABLE;
    }
    void unreachable_server_offers_retry() {
        QFETCH(bool, closed);
        QFETCH(ScriptedReply, ping);
        QFETCH(QString, line);
        StdoutCapture out;
        Splash s({.closed_server = closed});
        s.store.save(SAVED_TOKEN);
        s.server.script("ping", ping);
        s.window.show();
        QTRY_VERIFY(s.retry_offered());
        QCOMPARE(status_label(s.window)->text(), UNREACHABLE);
        QCOMPARE(retry_button(s.window)->text(), RETRY);
        QVERIFY(!check_progress(s.window)->isVisible());
        QVERIFY(!connection_label(s.window)->isVisible());
        QVERIFY(!s.window.is_checking());
        QCOMPARE(s.outcomes(), 0);
        // The saved session is not even looked at.
        QCOMPARE(s.server.requests_for("me").size(), size_t(0));
        QCOMPARE(s.api.token(), std::nullopt);
        QTRY_VERIFY2(out.text().contains(line + "\n"), qPrintable(out.text()));
    }

    // Under the failure, a smaller line says which address was asked (never
    // its user, password, query or fragment) and why it gave no answer, as
    // plain text.
    void failure_names_the_address_and_the_reason_data() {
        QTest::addColumn<QString>("api_url"); // empty: the scripted server
        QTest::addColumn<ScriptedReply>("ping");
        QTest::addColumn<QString>("detail"); // "{server}" stands for its address
        QTest::newRow("refused, with credentials and a query")
            << "http://op:s3cret@127.0.0.1:9/api/mobile.php?key=t0ken#part" << ScriptedReply()
            << "نشانی: http://127.0.0.1:9/api/mobile.php\nسرور اتصال را نپذیرفت.";
        QTest::newRow("malformed, with credentials")
            << "http://op:s3cret@[::1/api/mobile.php?key=t0ken" << ScriptedReply()
            << "نشانی: http://[::1/api/mobile.php\nنشانی سرور معتبر نیست.";
        QTest::newRow("server error with markup")
            << "" << ScriptedReply::json(R"({"ok":false,"error":"<b>maintenance</b>"})", 503)
            << "نشانی: {server}\n<b>maintenance</b>";
        QTest::newRow("not a ping reply") << "" << ScriptedReply::json(R"({"ok":"true"})")
                                          << "نشانی: {server}\nپاسخ بررسی اتصال سرور نامعتبر است.";
    }
    void failure_names_the_address_and_the_reason() {
        QFETCH(QString, api_url);
        QFETCH(ScriptedReply, ping);
        QFETCH(QString, detail);
        Splash s({.api_url = api_url});
        s.server.script("ping", ping);
        s.window.show();
        QTRY_VERIFY(s.retry_offered());
        QCOMPARE(status_label(s.window)->text(), UNREACHABLE);
        auto* line = s.window.findChild<QLabel*>(QStringLiteral("failureDetail"));
        QVERIFY(line->isVisible());
        QCOMPARE(line->textFormat(), Qt::PlainText);
        QCOMPARE(shown_text(line->text()), detail.replace("{server}", s.server.api_url()));
        for (const char* secret : {"s3cret", "op:", "t0ken", "key=", "part"}) {
            QVERIFY2(!line->text().contains(QLatin1String(secret)), secret);
        }
        retry_button(s.window)->click();
        QVERIFY(line->text().isEmpty());
        QTRY_VERIFY(s.retry_offered());
        QVERIFY(!line->text().isEmpty());
    }

    // The credential store may wait on its service; the GUI thread does not wait with it.
    void the_saved_token_is_read_off_the_gui_thread() {
        auto backend = std::make_shared<ThreadNotingBackend>();
        Splash s({.backend = backend});
        s.store.save(SAVED_TOKEN);
        s.server.script("me", ScriptedReply::json(ME_REPLY));
        s.window.show();
        QTRY_COMPARE(s.authenticated.count(), 1);
        QCOMPARE(s.authenticated.at(0).at(1).toString(), SAVED_TOKEN);
        const QList<QThread*> threads = backend->threads();
        QCOMPARE(threads.size(), 1);
        QVERIFY(threads.front() != QCoreApplication::instance()->thread());
    }

    void unusable_store_sends_its_text_to_sign_in() {
        Splash s({.broken_store = true});
        s.window.show();
        QTRY_COMPARE(s.login_required.count(), 1);
        QCOMPARE(s.login_required.at(0).at(0).toString(),
                 QStringLiteral("Secure credential storage is unavailable."));
        QCOMPARE(s.server.requests_for("me").size(), size_t(0));
        QVERIFY(!check_progress(s.window)->isVisible());
    }

    void only_the_first_show_starts_a_check() {
        Splash s;
        s.server.script("ping", ScriptedReply::json("{\"ok\":true}", 200));
        s.window.show();
        s.window.hide();
        s.window.show();
        QTRY_COMPARE(s.login_required.count(), 1);
        s.window.hide();
        s.window.show();
        // Gives a second check, had one been started by the later shows, time to reach the server
        // before the counts are read.
        spin_event_loop(300);
        QCOMPARE(s.server.requests_for("ping").size(), size_t(1));
        QCOMPARE(s.login_required.count(), 1);
    }

    void quick_retries_start_one_check() {
        Splash s;
        s.server.script("ping",
                        {ScriptedReply::json("{}", 500), ScriptedReply::json(R"({"ok":true})")});
        s.window.show();
        QTRY_VERIFY(s.retry_offered());

        retry_button(s.window)->click();
        // The new state is on screen before the check starts.
        QCOMPARE(retry_button(s.window)->text(), QStringLiteral("در حال تلاش…"));
        QVERIFY(!s.retry_offered());
        QCOMPARE(status_label(s.window)->text(), QStringLiteral("در حال تلاش مجدد برای اتصال…"));
        QVERIFY(check_progress(s.window)->isVisible());
        QVERIFY(connection_label(s.window)->isVisible());
        QCOMPARE(connection_label(s.window)->text(), QStringLiteral("در حال اتصال…"));
        retry_button(s.window)->click();
        QMetaObject::invokeMethod(retry_button(s.window), "clicked");
        QTRY_COMPARE(s.login_required.count(), 1);
        spin_event_loop(300);
        QCOMPARE(s.server.requests_for("ping").size(), size_t(2));
        QCOMPARE(s.login_required.count(), 1);
    }

    // Pressed from the keyboard, Retry keeps the focus while it waits and has
    // it again when it comes back after the check.
    void retry_from_the_keyboard_keeps_the_focus() {
        Splash s;
        s.server.script("ping", {ScriptedReply::json("{}", 500), ScriptedReply::json("{}", 500)});
        s.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        QTRY_VERIFY(s.retry_offered());
        QPushButton* retry = retry_button(s.window);
        QTRY_VERIFY(retry->hasFocus());

        QTest::keyClick(retry, Qt::Key_Space);
        QCOMPARE(retry->text(), QStringLiteral("در حال تلاش…"));
        QVERIFY(retry->isEnabled() && retry->hasFocus());
        // Held: pressing it again starts nothing.
        QTest::keyClick(retry, Qt::Key_Space);
        QTest::keyClick(retry, Qt::Key_Return);
        QTRY_COMPARE(s.server.requests_for("ping").size(), size_t(2));
        QTRY_COMPARE(retry->text(), RETRY);
        QVERIFY(s.retry_offered());
        QVERIFY(retry->hasFocus());
        QCOMPARE(s.server.requests_for("ping").size(), size_t(2));
    }

    void demo_mode_needs_no_server() {
        Splash s({.demo = true, .closed_server = true});
        // The demo run resumes its own sample session; the operator's saved
        // session is neither used nor touched.
        const SecureTokenStore operators_store(s.config, make_default_credential_backend());
        operators_store.save(SAVED_TOKEN);
        QElapsedTimer clock;
        s.window.show();
        clock.start();
        QTRY_COMPARE(status_label(s.window)->text(),
                     QStringLiteral("در حال بارگذاری محیط آزمایشی…"));
        QTRY_COMPARE(s.authenticated.count(), 1);
        QVERIFY2(clock.elapsed() >= 340, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(status_label(s.window)->text(), QStringLiteral("در حال بارگذاری محیط آزمایشی…"));
        QCOMPARE(s.authenticated.at(0).at(0).toJsonObject(), DEMO_LOGIN_PAYLOAD());
        QCOMPARE(s.authenticated.at(0).at(1).toString(), QString::fromLatin1(DEMO_TOKEN));
        QCOMPARE(s.login_required.count(), 0);
        QCOMPARE(s.api.token(), std::optional<QString>(QString::fromLatin1(DEMO_TOKEN)));
        QVERIFY(!s.window.is_checking());
        QCOMPARE(operators_store.load(), std::optional<QString>(SAVED_TOKEN));
        remove_test_entry(operators_store);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SplashWindowTest test;
    // The test object runs inside this helper instead of QTEST_MAIN, and its result becomes the
    // exit code. The QApplication has to exist first because the tests create widgets.
    return run_with_credential_store(test, argc, argv);
}

#include "test_splash_window.moc"
