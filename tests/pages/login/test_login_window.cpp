// The login window against a scripted server and the real credential store.

#include "app/api/mobile_api_client.h"
#include "app/application/session_keeper.h"
#include "app/application/startup.h"
#include "app/data/demo/demo_data.h"
#include "app/pages/login/field_frame.h"
#include "app/pages/login/login_window.h"
#include "app/secure_store/secure_token_store.h"
#include "app/state/remembered_email.h"
#include "app/styles/palette.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/keyboard_focus.h"
#include "support/credential_service.h"
#include "support/isolation.h"
#include "support/memory_credential_backend.h"
#include "support/scripted_server.h"
#include "support/shown_text.h"
#include "support/stdout_capture.h"
#include "support/window_parts.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <memory>

// Signs in through a live login window and checks the outcome in its widgets, its authenticated
// signal, the requests the server recorded and the token store. Login wires these together; a test
// scripts the reply, fills the fields, submits, and then waits, because replies arrive through the
// event loop. Saving the token and reporting the online status go on after the signal, so they are
// waited for separately and have to end before the objects they use are destroyed. The declaration
// here lets a ScriptedReply be a column of a test's data table.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// These are the plain texts. A field's accessible description is compared with them as they stand,
// the error label with what shown() makes of them.
const QString INVALID_EMAIL = QStringLiteral("لطفاً یک ایمیل معتبر وارد کنید.");
const QString EMPTY_PASSWORD = QStringLiteral("لطفاً رمز عبور خود را وارد کنید.");
const QString NO_TOKEN = QStringLiteral("توکن ورود از سرور دریافت نشد.");
const QString INVALID_REPLY = QStringLiteral("پاسخ ورود نامعتبر است.");
const QString SIGNING_IN = QStringLiteral("در حال ورود…");
const QString SHOW_PASSWORD = QStringLiteral("نمایش رمز عبور");

// Both arguments are pasted into the JSON as they are. The user may therefore be any JSON value,
// such as null or a quoted string, but a token with quotes in it would break the reply.
QByteArray login_reply(const QByteArray& token, const QByteArray& user = R"({"id":9})") {
    return R"({"ok":true,"token":")" + token + R"(","expires_in":3600,"user":)" + user +
           R"(,"workspace":{"id":1},"total_unread":4})";
}

// Designated initializers must follow the order of these fields. The defaults describe a live
// sign-in against the scripted server with a working store and nothing remembered.
struct Options {
    bool demo = false;
    bool closed_server = false;
    bool broken_store = false;
    QString message{}; // braces: may be left out of a designated initializer
    QString remembered{};
};

// A settings store of the test's own, holding `remembered` when given.
struct Settings {
    // Isolation comes before the constructor's body, so the remembered address is written to the
    // test's own settings and not to the user's.
    IsolatedEnvironment env;
    explicit Settings(const QString& remembered) {
        if (!remembered.isEmpty()) {
            remember_email(remembered);
        }
    }
    // Reads the raw file, so a test can look for text that should not be there under any key. A
    // file that cannot be opened counts as empty.
    static QByteArray file_text() {
        QFile file(QSettings().fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

struct Login {
    // Members are built in this order: the settings hold the remembered address before the window
    // reads it, the server has its address before the config needs it, and the client and store
    // exist before the keeper. Destruction runs the other way, so the window goes before what it
    // was given.
    Settings settings;
    ScriptedServer server;
    AppConfig config;
    MobileApiClient api;
    SecureTokenStore store;
    SessionKeeper keeper;
    LoginWindow window;
    QSignalSpy authenticated;

    explicit Login(const Options& o = {})
        : settings(o.remembered)
        , config(client_test_config(o.closed_server ? closed_api_url() : server.api_url(), o.demo))
        , api(config)
        , store(o.broken_store ? SecureTokenStore(config, failing_credential_backend())
                               : SecureTokenStore(config))
        , keeper(api, store)
        , window(api, keeper, o.message, nullptr, config)
        , authenticated(&window, &LoginWindow::authenticated) {
        // A live sign-in that succeeds is followed by this call in the background, so an answer is
        // ready for tests that do not care about it.
        server.script("set_status", ScriptedReply::json(R"({"ok":true,"status":"online"})"));
    }

    // Background calls use the client and the store: let them end first.
    ~Login() {
        QThreadPool::globalInstance()->waitForDone();
        // The entry is removed after the wait; a save still running could otherwise put it back.
        remove_test_entry(store);
    }

    QLineEdit* email() const { return email_field(window)->edit(); }
    QLineEdit* password() const { return password_field(window)->edit(); }
    void fill(const QString& email_text, const QString& password_text) {
        email()->setText(email_text);
        password()->setText(password_text);
    }
    // Covers the busy flag, the button and both fields, so a failure that leaves any one of them
    // locked is noticed. Read-only state is a separate matter, checked where a test needs it.
    bool idle() const {
        return !window.is_busy() && sign_in_button(window)->isEnabled() && email()->isEnabled() &&
               password()->isEnabled();
    }
    QString sign_in_text() const { return QStringLiteral("ورود    ") + GLYPHS.value("send"); }
    void show() {
        window.show();
        // Being exposed is not enough here: a widget has the keyboard focus only while its window
        // is the active one.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

class LoginWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The window's looks are the application style sheet's.
    void initTestCase() { qApp->setStyleSheet(application_stylesheet(QStringLiteral("Tahoma"))); }

    void starts_with_the_fixed_texts() {
        Login l;
        QCOMPARE(l.window.windowTitle(), QStringLiteral("ورزانو"));
        QCOMPARE(l.window.size(), QSize(1000, 800));
        QCOMPARE(l.window.minimumSize(), QSize(820, 700));
        QCOMPARE(l.email()->text(), LoginWindow::sample_email());
        QCOMPARE(l.email()->placeholderText(), LoginWindow::sample_email());
        QCOMPARE(l.email()->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(l.email()->accessibleName(), QStringLiteral("ایمیل"));
        QCOMPARE(l.password()->text(), QString());
        QCOMPARE(l.password()->echoMode(), QLineEdit::Password);
        QCOMPARE(l.password()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(l.password()->placeholderText(), QStringLiteral("رمز عبور"));
        QCOMPARE(eye_button(*email_field(l.window)), nullptr);
        QVERIFY(eye_button(*password_field(l.window)) != nullptr);
        // The window is never shown in this test, so isVisible would be false for any child.
        // isVisibleTo tells whether the line would appear if the window did.
        QVERIFY(!sign_in_error(l.window)->isVisibleTo(&l.window));
        QCOMPARE(sign_in_button(l.window)->text(), l.sign_in_text());
        QCOMPARE(sign_in_button(l.window)->property("variant").toString(),
                 QStringLiteral("primary"));
        QCOMPARE(forgot_button(l.window)->text(),
                 QStringLiteral("رمز عبور را فراموش کرده‌اید؟"));
    }

    // The card takes its full width in the default window and the smallest
    // one, and keeps it when a message appears.
    void card_keeps_its_width() {
        Login l;
        l.show();
        auto* card = l.window.findChild<QFrame*>(QStringLiteral("loginCard"));
        QVERIFY(card);
        QCOMPARE(card->width(), 500);
        // Empty fields are refused by the window itself, which brings up the error line without a
        // scripted reply.
        l.fill(QString(), QString());
        l.window.submit();
        QTRY_VERIFY(sign_in_error(l.window)->isVisible());
        QCOMPARE(card->width(), 500);
        l.window.resize(l.window.minimumSize());
        QTRY_COMPARE(l.window.width(), 820);
        QCOMPARE(card->width(), 500);
        // The card stays centred at the smallest size: (820 - 500) / 2 leaves 160 pixels on its
        // left.
        QCOMPARE(card->mapTo(&l.window, QPoint()).x(), (820 - 500) / 2);
    }

    // "Secure connection" stands only over an https address whose
    // certificate is checked; otherwise the line warns, in the danger colour.
    void connection_line_data() {
        // No sign-in is made in these rows, so nothing has to listen at the addresses; only the
        // scheme and the verify flag matter.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<QString>("text");
        const QString secure = GLYPHS.value("lock") + QStringLiteral("  اتصال امن");
        const QString clear =
            GLYPHS.value("warning") + QStringLiteral("  اتصال امن نیست: ارتباط با سرور رمزگذاری "
                                                     "نمی‌شود");
        const QString unchecked =
            GLYPHS.value("warning") + QStringLiteral("  اتصال امن نیست: گواهی امنیتی سرور بررسی "
                                                     "نمی‌شود");
        QTest::newRow("https, verified") << "https://127.0.0.1:9/api/mobile.php" << true << secure;
        QTest::newRow("HTTPS in capitals")
            << "HTTPS://127.0.0.1:9/api/mobile.php" << true << secure;
        QTest::newRow("http") << "http://127.0.0.1:9/api/mobile.php" << true << clear;
        QTest::newRow("https, not verified")
            << "https://127.0.0.1:9/api/mobile.php" << false << unchecked;
        // When both things are wrong, the missing encryption is the one named, since there is no
        // certificate to check without it.
        QTest::newRow("http, not verified")
            << "http://127.0.0.1:9/api/mobile.php" << false << clear;
    }
    void connection_line() {
        QFETCH(QString, url);
        QFETCH(bool, verify);
        QFETCH(QString, text);
        // The parts are built by hand because verification has to be set before the client and the
        // window receive the config. The in-memory backend keeps the test away from the system's
        // credential store.
        AppConfig config = client_test_config(url);
        config.verify_tls = verify;
        MobileApiClient api(config);
        SecureTokenStore store(config, std::make_shared<MemoryCredentialBackend>());
        SessionKeeper keeper(api, store);
        LoginWindow window(api, keeper, QString(), nullptr, config);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* line = window.findChild<QLabel*>(QStringLiteral("connectionSecurity"));
        QVERIFY(line);
        QCOMPARE(line->text(), shown(text));
        QVERIFY(line->isVisible());
        // What is drawn: red ink for a warning, green for the claim, nothing of the other.
        const QImage image = line->grab().toImage();
        int red = 0;
        int green = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The comparison adds 1 or 0. Grey, black and white have nearly equal channels and
                // count for neither colour, while a pixel with red 200 and green 50 counts as red.
                red += c.red() - c.green() > 40;
                green += c.green() - c.red() > 40;
            }
        }
        const bool warns = text.startsWith(GLYPHS.value("warning"));
        // More than 20 pixels are asked for, so a few tinted edge pixels cannot pass for a line
        // drawn in the colour.
        QVERIFY2((warns ? red : green) > 20,
                 qPrintable(QString("%1 red, %2 green").arg(red).arg(green)));
        QCOMPARE(warns ? green : red, 0);
    }

    // Lock, text, eye from the right in the password row; the e-mail row
    // reads from the left.
    void field_rows_follow_their_script() {
        Login l;
        l.show();
        // Positions are mapped to the window so that widgets with different parents can be
        // compared; a larger x is further right.
        const auto x_of = [&](QWidget* w) { return w->mapTo(&l.window, QPoint()).x(); };
        FieldFrame* password = password_field(l.window);
        QVERIFY(x_of(field_icon(*password)) > x_of(password->edit()));
        QVERIFY(x_of(password->edit()) > x_of(eye_button(*password)));
        // The icon side keeps its 12 px inside the border either way.
        QCOMPARE(password->contentsRect().right() - field_icon(*password)->geometry().right(), 12);
        FieldFrame* email = email_field(l.window);
        QVERIFY(x_of(field_icon(*email)) < x_of(email->edit()));
        // The icon's geometry and the frame's contents rectangle are both in the frame's
        // coordinates, so they can be subtracted directly.
        QCOMPARE(field_icon(*email)->geometry().left() - email->contentsRect().left(), 12);
        QCOMPARE(email->edit()->layoutDirection(), Qt::LeftToRight);
    }

    // The last column names the field at fault: true for the e-mail, false for the password. The
    // focus, the description and the alert's relation are all judged by it.
    void validation_data() {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("email_focused");
        QTest::newRow("empty e-mail") << false << ""
                                      << "pw" << INVALID_EMAIL << true;
        QTest::newRow("blanks only") << false << "   "
                                     << "pw" << INVALID_EMAIL << true;
        QTest::newRow("no at sign") << false << "operator.example"
                                    << "pw" << INVALID_EMAIL << true;
        // The e-mail is checked first, also when the password is missing too.
        QTest::newRow("both wrong") << false << "x"
                                    << "" << INVALID_EMAIL << true;
        // An at sign is all the e-mail needs to pass, so "a@" gets as far as the password check.
        QTest::newRow("empty password") << false << "a@"
                                        << "" << EMPTY_PASSWORD << false;
        QTest::newRow("demo still needs an at sign") << true << "demo"
                                                     << "" << INVALID_EMAIL << true;
    }
    void validation() {
        QFETCH(bool, demo);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, error);
        QFETCH(bool, email_focused);
        Login l({.demo = demo});
        l.show();
        // The focus is then put in the field that is not at fault, so finding it in the wrong one
        // afterwards proves that the window moved it.
        l.fill(email, password);
        (email_focused ? l.password() : l.email())->setFocus();
        QTest::mouseClick(sign_in_button(l.window), Qt::LeftButton);
        QCOMPARE(sign_in_error(l.window)->text(), shown(error));
        QVERIFY(sign_in_error(l.window)->isVisible());
        QTRY_VERIFY((email_focused ? l.email() : l.password())->hasFocus());
        // A screen reader reads the error with the field to correct, and
        // hears the error line as an alert that names that field.
        QLineEdit* wrong = email_focused ? l.email() : l.password();
        QLineEdit* right = email_focused ? l.password() : l.email();
        QCOMPARE(QAccessible::queryAccessibleInterface(wrong)->text(QAccessible::Description),
                 error);
        // The correct field may have a description of its own, so it is only required not to
        // contain the error.
        QVERIFY(!QAccessible::queryAccessibleInterface(right)
                     ->text(QAccessible::Description)
                     .contains(error));
        QAccessibleInterface* alert =
            QAccessible::queryAccessibleInterface(sign_in_error(l.window));
        QCOMPARE(alert->role(), QAccessible::AlertMessage);
        // Each relation is a pair of the related interface and the kind of relation. Exactly one
        // is expected, and its object is the very line edit to correct.
        const auto labelled = alert->relations(QAccessible::Labelled);
        QCOMPARE(labelled.size(), 1);
        QCOMPARE(labelled.first().first->object(), wrong);
        QVERIFY(l.idle());
        // A request sent by mistake would need a moment to reach the server, so the event loop
        // runs before zero is counted.
        spin_event_loop(100);
        QCOMPARE(l.server.request_count(), 0);
        QCOMPARE(l.authenticated.count(), 0);
    }

    void sends_trimmed_email_and_untouched_password() {
        Login l;
        l.server.script("login", ScriptedReply::json(login_reply("tok-1")));
        // Blanks around the e-mail are dropped, giving "a@". Blanks in a password may be part of
        // it, so both pairs at its ends and the one in the middle must arrive.
        l.fill("  a@  ", "  pass word  ");
        QTest::keyClick(l.password(), Qt::Key_Return);
        QTRY_COMPARE(l.authenticated.count(), 1);
        const auto sent = l.server.requests_for("login");
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent.front().form_value("email"), QStringLiteral("a@"));
        QCOMPARE(sent.front().form_value("password"), QStringLiteral("  pass word  "));
    }

    void finishing_a_real_sign_in() {
        Login l;
        l.server.script("login", ScriptedReply::json(login_reply("tok-real-77")));
        l.fill("op@varzano.example", "secret");
        sign_in_button(l.window)->click();
        QTRY_COMPARE(l.authenticated.count(), 1);
        // The reply is the first argument of the first signal recorded.
        const QJsonObject reply = l.authenticated.at(0).at(0).toJsonObject();
        QCOMPARE(reply.value("token").toString(), QStringLiteral("tok-real-77"));
        // The scripted user holds only an id, so this status was added on the client's side before
        // the signal went out.
        QCOMPARE(reply.value("user").toObject().value("status").toString(),
                 QStringLiteral("online"));
        QCOMPARE(reply.value("total_unread").toInt(), 4);
        QCOMPARE(l.api.token(), std::optional<QString>(QStringLiteral("tok-real-77")));
        // Saving and the status call run after the signal, without holding it up.
        QTRY_COMPARE(l.store.load(), std::optional<QString>(QStringLiteral("tok-real-77")));
        // The status call runs by itself in the background, so it is waited for and not assumed to
        // have happened by the time of the signal.
        QTRY_COMPARE(l.server.requests_for("set_status").size(), size_t(1));
        const RecordedRequest status = l.server.requests_for("set_status").front();
        QCOMPARE(status.form_value("status"), QStringLiteral("online"));
        // The header shows that the status call went out under the token just received.
        QCOMPARE(status.header("authorization"), QStringLiteral("Bearer tok-real-77"));
        QVERIFY(l.idle());
    }

    // Whatever the reply says about the user, the operator signs in online.
    void user_is_always_online_data() {
        // The first two rows give a user that is not an object at all; the signal must still carry
        // an object with the status in it. A name that is missing reads as an empty string, which
        // is what those rows expect.
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("name");
        QTest::newRow("null") << QByteArray("null") << QString();
        QTest::newRow("text") << QByteArray(R"("someone")") << QString();
        // Here the name must survive while the status is replaced.
        QTest::newRow("offline") << QByteArray(R"({"name":"Op","status":"offline"})")
                                 << QStringLiteral("Op");
    }
    void user_is_always_online() {
        QFETCH(QByteArray, user);
        QFETCH(QString, name);
        Login l;
        l.server.script("login", ScriptedReply::json(login_reply("tok-u", user)));
        l.fill("a@b", "pw");
        l.window.submit();
        QTRY_COMPARE(l.authenticated.count(), 1);
        const QJsonObject got = l.authenticated.at(0).at(0).toJsonObject().value("user").toObject();
        QCOMPARE(got.value("status").toString(), QStringLiteral("online"));
        QCOMPARE(got.value("name").toString(), name);
        // Waiting for the status call also shows that an unusual user does not stop the background
        // work.
        QTRY_COMPARE(l.server.requests_for("set_status").size(), size_t(1));
    }

    void failures_keep_the_window_open_data() {
        // With the closed column set, the client is pointed at an address where nothing listens,
        // and the scripted reply is not used.
        QTest::addColumn<bool>("closed");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("shown");
        // A reply that says ok is still a failure when it brings no token, and an empty token is
        // treated like a missing one.
        QTest::newRow("no token") << false << ScriptedReply::json(R"({"ok":true,"user":{}})")
                                  << NO_TOKEN;
        QTest::newRow("empty token")
            << false << ScriptedReply::json(R"({"ok":true,"token":""})") << NO_TOKEN;
        QTest::newRow("server's text")
            << false
            << ScriptedReply::json(R"({"ok":false,"error":"ایمیل یا رمز عبور اشتباه است"})", 401)
            << QStringLiteral("ایمیل یا رمز عبور اشتباه است");
        // Without an error text from the server the window falls back on a general message.
        QTest::newRow("no server text") << false << ScriptedReply::json(R"({"ok":false})", 500)
                                        << QStringLiteral("خطای ناشناختهٔ سرور");
        QTest::newRow("no connection")
            << true << ScriptedReply() << QStringLiteral("ارتباط با سرور برقرار نشد.");
        // A session the client cannot read: its token is neither kept nor used.
        QTest::newRow("unreadable user id")
            << false << ScriptedReply::json(login_reply("tok-x", R"({"id":"2abc"})"))
            << INVALID_REPLY;
        // The token is usable and the user's id is a number, but the workspace's id is a list; one
        // unreadable id is enough to refuse the whole session.
        QTest::newRow("unreadable workspace id")
            << false
            << ScriptedReply::json(
                   R"({"ok":true,"token":"tok-w","user":{"id":9},"workspace":{"id":[1]}})")
            << INVALID_REPLY;
        // The server's text is shown as text: no markup, no reordering.
        QTest::newRow("server's markup and override")
            << false
            << ScriptedReply::json("{\"ok\":false,\"error\":\"<b>boom</b> \\u202Eexe.txt\"}", 422)
            << QStringLiteral("<b>boom</b> exe.txt");
    }
    void failures_keep_the_window_open() {
        QFETCH(bool, closed);
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, shown);
        Login l({.closed_server = closed});
        l.server.script("login", reply);
        l.fill("op@varzano.example", "pw");
        l.window.submit();
        QTRY_VERIFY(sign_in_error(l.window)->isVisibleTo(&l.window));
        // The column's variable hides the function of the same name, hence the leading colons.
        QCOMPARE(sign_in_error(l.window)->text(), ::shown(shown));
        QCOMPARE(sign_in_error(l.window)->textFormat(), Qt::PlainText);
        // Refused: the password is what to type again.
        QCOMPARE(
            QAccessible::queryAccessibleInterface(l.password())->text(QAccessible::Description),
            shown);
        // After a failure the window has to be ready for another try with both texts still in
        // place, so only what was wrong needs retyping.
        QVERIFY(l.idle());
        QCOMPARE(sign_in_button(l.window)->text(), l.sign_in_text());
        QCOMPARE(l.email()->text(), QStringLiteral("op@varzano.example"));
        QCOMPARE(l.password()->text(), QStringLiteral("pw"));
        QCOMPARE(l.authenticated.count(), 0);
        // Leaves time for a status call that should not come; counting at once could miss it.
        spin_event_loop(200);
        QCOMPARE(l.server.requests_for("set_status").size(), size_t(0));
        // Nothing of a failed sign-in is kept for the next start.
        QVERIFY(!l.store.load());
        // An absent token and an empty one both mean that the client is not signed in.
        QVERIFY(l.api.token().value_or(QString()).isEmpty());
        QCOMPARE(l.store.load(), std::nullopt);
    }

    // Signed in by Return in the field or on the focused button, a refusal
    // leaves the keys in the password field, its text chosen for retyping.
    void a_refusal_focuses_the_password_data() {
        QTest::addColumn<bool>("from_button");
        QTest::newRow("return in the password field") << false;
        QTest::newRow("return on the sign-in button") << true;
    }
    void a_refusal_focuses_the_password() {
        QFETCH(bool, from_button);
        // Needed for the button row: outside a dialog, Qt's push buttons answer to Space and not
        // to Return unless they are made default buttons.
        install_return_presses_buttons(*qApp);
        Login l;
        ScriptedReply refused = ScriptedReply::json(R"({"ok":false,"error":"no"})", 401);
        // The delay keeps the window busy long enough for the checks between the key press and the
        // refusal.
        refused.delay_ms = 200;
        l.server.script("login", refused);
        l.show();
        QVERIFY(QTest::qWaitForWindowActive(&l.window));
        l.fill("a@b", "pw");
        // The two choices have different types, and the conditional needs one common type.
        QWidget* pressed = from_button ? static_cast<QWidget*>(sign_in_button(l.window))
                                       : static_cast<QWidget*>(l.password());
        pressed->setFocus();
        QTRY_VERIFY(pressed->hasFocus());
        QTest::keyClick(pressed, Qt::Key_Return);
        QTRY_VERIFY(l.window.is_busy());
        // While the request runs the focus stays where Return was pressed; it moves to the
        // password only once the refusal is in.
        QVERIFY(pressed->hasFocus());
        QTRY_VERIFY(sign_in_error(l.window)->isVisibleTo(&l.window));
        QTRY_VERIFY(l.idle());
        QVERIFY(l.password()->hasFocus());
        // With the whole text selected, the next key typed replaces the old password.
        QCOMPARE(l.password()->selectedText(), QStringLiteral("pw"));
        // Return must count once, whether it was pressed in the field or on the button.
        QCOMPARE(l.server.requests_for("login").size(), size_t(1));
    }

    void return_while_busy_does_nothing() {
        Login l;
        ScriptedReply slow = ScriptedReply::json(login_reply("tok-slow"));
        // The reply has to stay away while the second Return and the click are tried; 600 ms
        // leaves room for that.
        slow.delay_ms = 600;
        l.server.script("login", slow);
        l.show();
        l.fill("a@b", "pw");
        l.password()->setFocus();
        QTRY_VERIFY(l.password()->hasFocus());
        QTest::keyClick(l.password(), Qt::Key_Return);
        // The key press is delivered before keyClick returns, so the busy state is expected at
        // once, with no waiting.
        QVERIFY(l.window.is_busy());
        QCOMPARE(sign_in_button(l.window)->text(), SIGNING_IN);
        QVERIFY(!sign_in_button(l.window)->isEnabled());
        QVERIFY(!l.email()->isEnabled());
        // The focused field is held, not disabled: the focus stays on it.
        QVERIFY(l.password()->hasFocus());
        // Disabling a focused widget would send the focus elsewhere, so the password field is made
        // read-only and the e-mail field is disabled.
        QVERIFY(l.password()->isReadOnly());
        QTest::keyClicks(l.password(), QStringLiteral("x"));
        QCOMPARE(l.password()->text(), QStringLiteral("pw"));
        QTest::keyClick(l.password(), Qt::Key_Return);
        QTest::mouseClick(sign_in_button(l.window), Qt::LeftButton);
        QTRY_COMPARE(l.authenticated.count(), 1);
        // A second sign-in started by the extra Return or the click would show up in this time, as
        // another request or another signal.
        spin_event_loop(200);
        QCOMPARE(l.server.requests_for("login").size(), size_t(1));
        QCOMPARE(l.authenticated.count(), 1);
        // The lock on the password has its own release, since being enabled says nothing about
        // being read-only.
        QVERIFY(!l.password()->isReadOnly());
        QVERIFY(l.email()->isEnabled());
    }

    // Return in the e-mail field goes on to the password; only there does it submit.
    void return_in_the_email_field_moves_to_the_password() {
        Login l;
        l.show();
        l.fill("a@b", "pw");
        l.email()->setFocus();
        QTRY_VERIFY(l.email()->hasFocus());
        QTest::keyClick(l.email(), Qt::Key_Return);
        // The e-mail and password are both valid here, so a Return that submitted would have sent
        // a request; the zero below is therefore a real result.
        QTRY_VERIFY(l.password()->hasFocus());
        spin_event_loop(200);
        QCOMPARE(l.server.request_count(), 0);
        QVERIFY(!l.window.is_busy());
        QCOMPARE(l.authenticated.count(), 0);
    }

    // The window starts where the operator left off: the last address that
    // signed in, the cursor in the password field. Only a live sign-in that
    // went through replaces it; a demo run neither shows nor replaces it.
    void remembers_the_last_operator_data() {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("remembered"); // before this window
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("signs_in");
        QTest::addColumn<QString>("remembered_after");
        // Two addresses with different beginnings, so the settings file can be searched for either
        // of them later.
        const QString kept = QStringLiteral("kept@varzano.example");
        const QString sara = QStringLiteral("sara@varzano.example");
        const ScriptedReply signed_in = ScriptedReply::json(login_reply("tok-r"));
        const ScriptedReply refused = ScriptedReply::json(R"({"ok":false,"error":"no"})", 401);
        QTest::newRow("first sign-in") << false << QString() << signed_in << true << sara;
        QTest::newRow("another operator") << false << kept << signed_in << true << sara;
        QTest::newRow("refused") << false << kept << refused << false << kept;
        QTest::newRow("refused, nothing kept")
            << false << QString() << refused << false << QString();
        // The server accepts this sign-in, but the user's id cannot be read, so it does not count
        // as one and the address kept before stays.
        QTest::newRow("unreadable session")
            << false << kept << ScriptedReply::json(login_reply("tok-x", R"({"id":"2abc"})"))
            << false << kept;
        // A demo sign-in succeeds without a reply from the server, yet the address typed into it
        // must not replace the kept one.
        QTest::newRow("demo") << true << kept << ScriptedReply() << true << kept;
    }
    void remembers_the_last_operator() {
        QFETCH(bool, demo);
        QFETCH(QString, remembered);
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, signs_in);
        QFETCH(QString, remembered_after);
        // A password distinctive enough that finding it, or the fragment "Secret", in the settings
        // file could only come from it being saved.
        const QString password = QStringLiteral("pw-Secret-4471");
        Login l({.demo = demo, .remembered = remembered});
        l.server.script("login", reply);
        l.show();
        // A demo window offers the sample, whoever is remembered.
        const bool offered = !demo && !remembered.isEmpty();
        QCOMPARE(l.email()->text(), offered ? remembered : LoginWindow::sample_email());
        QCOMPARE(l.email()->placeholderText(), LoginWindow::sample_email());
        // A known operator has only the password left to type, so the focus starts there; with the
        // sample address it starts in the e-mail field.
        QTRY_VERIFY((offered ? l.password() : l.email())->hasFocus());

        // The blanks are there so that the address kept for the next start is seen to be the
        // trimmed one.
        l.fill(QStringLiteral("  sara@varzano.example "), password);
        QTest::keyClick(l.password(), Qt::Key_Return);
        QTRY_VERIFY(!l.window.is_busy());
        QCOMPARE(l.authenticated.count(), signs_in ? 1 : 0);

        // The next start: a new window over the same settings store.
        const AppConfig live = client_test_config(l.server.api_url());
        // The second window is live in every row, so after the demo row it shows what the settings
        // really hold and not the sample of a demo window.
        LoginWindow next(l.api, l.keeper, QString(), nullptr, live);
        QLineEdit* email = email_field(next)->edit();
        QLineEdit* next_password = password_field(next)->edit();
        QCOMPARE(email->text(),
                 remembered_after.isEmpty() ? LoginWindow::sample_email() : remembered_after);
        QCOMPARE(email->placeholderText(), LoginWindow::sample_email());
        QCOMPARE(next_password->text(), QString());
        // The first window is hidden so that the second can become active, which the focus check
        // below depends on.
        l.window.hide();
        next.show();
        QVERIFY(QTest::qWaitForWindowActive(&next));
        QTRY_VERIFY((remembered_after.isEmpty() ? email : next_password)->hasFocus());

        // What the store's file holds: the address at most, never the password.
        const QByteArray text = Settings::file_text();
        QVERIFY(!text.contains(password.toUtf8()));
        QVERIFY(!text.contains("Secret"));
        // The file must hold exactly the address expected to be kept. When another operator signs
        // in, "sara@" must be there and "kept@" gone; with nothing kept, neither may appear.
        QCOMPARE(text.contains("sara@"), remembered_after.startsWith("sara@"));
        QCOMPARE(text.contains("kept@"), remembered_after.startsWith("kept@"));
        QCOMPARE(remembered_email().value_or(QString()), remembered_after);
    }

    void message_shows_until_the_first_submit() {
        const QString why = QStringLiteral("نشست شما منقضی شده است. لطفاً دوباره وارد شوید.");
        Login l({.message = why});
        l.show();
        QVERIFY(sign_in_error(l.window)->isVisible());
        QCOMPARE(sign_in_error(l.window)->text(), shown(why));
        ScriptedReply slow = ScriptedReply::json(login_reply("tok-m"));
        // The late reply proves that submitting clears the message by itself: at the check after
        // submit no answer has come yet.
        slow.delay_ms = 300;
        l.server.script("login", slow);
        l.fill("a@b", "pw");
        l.window.submit();
        QVERIFY(!sign_in_error(l.window)->isVisible());
        QTRY_COMPARE(l.authenticated.count(), 1);
    }

    void demo_sign_in_needs_no_network() {
        Login l({.demo = true, .closed_server = true});
        // A second store over the same config but with the default backend, to see what a live run
        // would find there.
        const SecureTokenStore operators_store(l.config, make_default_credential_backend());
        // An at sign is enough in demo mode; the password may stay empty.
        l.fill("x@", "");
        l.window.submit();
        // No server to wait for: the demo session answers at once.
        QTRY_COMPARE(l.authenticated.count(), 1);
        // The expected reply is the demo payload with its user set to online, the same change that
        // a live sign-in makes. The whole object is compared, so any other difference fails.
        QJsonObject expected = DEMO_LOGIN_PAYLOAD();
        QJsonObject user = expected.value("user").toObject();
        user.insert("status", "online");
        expected.insert("user", user);
        QCOMPARE(l.authenticated.at(0).at(0).toJsonObject(), expected);
        QCOMPARE(l.api.token(), std::optional<QString>(QString::fromLatin1(DEMO_TOKEN)));
        spin_event_loop(200);
        // The demo token is kept in the demo run's own store, not the operator's.
        QCOMPARE(l.store.load(), std::optional<QString>(QString::fromLatin1(DEMO_TOKEN)));
        QCOMPARE(operators_store.load(), std::nullopt);
        // The client was pointed at a closed address, and the running server saw no request
        // either.
        QCOMPARE(l.server.request_count(), 0);
        QVERIFY(l.idle());
    }

    void background_failures_are_printed_only() {
        // Declared before Login, so output is still captured while Login's destructor waits for
        // the background calls.
        StdoutCapture out;
        Login l({.broken_store = true});
        l.server.script("login", ScriptedReply::json(login_reply("tok-b")));
        l.server.script("set_status", ScriptedReply::json(R"({"ok":false,"error":"busy"})", 500));
        l.fill("a@b", "pw");
        l.window.submit();
        // The sign-in succeeds although both background steps are set to fail, because the signal
        // does not depend on them.
        QTRY_COMPARE(l.authenticated.count(), 1);
        QTRY_VERIFY(out.text().contains("Could not save the authentication token: Secure "
                                        "credential storage is unavailable.\n"));
        QTRY_VERIFY(out.text().contains("Could not set operator status to online: busy\n"));
        // The message about the failed save must not give away the token it could not save.
        QVERIFY(!out.text().contains("tok-b"));
        QVERIFY(!sign_in_error(l.window)->isVisibleTo(&l.window));
    }

    void eye_button_toggles_what_is_shown() {
        // The frame is tested alone, without a window: the first argument names its icon, the
        // second asks for password behaviour with the eye button.
        FieldFrame frame(QStringLiteral("lock"), true);
        QToolButton* eye = eye_button(frame);
        QVERIFY(eye->isCheckable());
        QCOMPARE(eye->text(), GLYPHS.value("eye"));
        QCOMPARE(eye->toolTip(), SHOW_PASSWORD);
        QCOMPARE(eye->accessibleName(), SHOW_PASSWORD);
        QCOMPARE(field_icon(frame)->text(), GLYPHS.value("lock"));

        eye->click();
        QCOMPARE(frame.edit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(eye->text(), GLYPHS.value("eye_off"));
        QCOMPARE(eye->toolTip(), QStringLiteral("مخفی کردن رمز عبور"));
        // The tooltip follows the state but the accessible name does not: the button is checkable,
        // so a screen reader can already tell on from off, and a name that changed as well would
        // contradict it.
        QCOMPARE(eye->accessibleName(), SHOW_PASSWORD);

        // The second click must undo everything the first one changed.
        eye->click();
        QCOMPARE(frame.edit()->echoMode(), QLineEdit::Password);
        QCOMPARE(eye->text(), GLYPHS.value("eye"));
        QCOMPARE(eye->toolTip(), SHOW_PASSWORD);
    }

    // A resting field has a one-pixel grey border on white; the focused one
    // a two-pixel border in the brand colour. Read from the drawn frames.
    void focus_sets_the_frame_border() {
        Login l;
        const auto border = [](QWidget* frame) {
            const QImage image = frame->grab().toImage();
            // Two pixels at the left edge are read halfway down, away from the corners. A
            // one-pixel border gives the border colour and then the background, a two-pixel border
            // gives the same colour twice.
            const int y = image.height() / 2;
            return std::pair{image.pixelColor(0, y), image.pixelColor(1, y)};
        };
        const auto resting = std::pair{QColor(BORDER), QColor(Qt::white)};
        const auto focused = std::pair{QColor(PRIMARY), QColor(PRIMARY)};
        // Read before the window is shown, when no field can have the focus.
        QCOMPARE(border(email_field(l.window)), resting);
        l.show();
        l.email()->setFocus();
        QTRY_COMPARE(border(email_field(l.window)), focused);
        l.password()->setFocus();
        QTRY_COMPARE(border(password_field(l.window)), focused);
        // Leaving the field must also take its thick border away, so the e-mail frame is read
        // again.
        QCOMPARE(border(email_field(l.window)), resting);
    }

    void ctrl_l_goes_to_the_email_field() {
        Login l;
        l.show();
        l.password()->setFocus();
        QTRY_VERIFY(l.password()->hasFocus());
        // The keys are sent to the window and not to a field, so the shortcut has to work for the
        // window as a whole.
        QTest::keyClick(&l.window, Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(l.email()->hasFocus());
    }

    void forgotten_password_only_explains() {
        Login l;
        l.show();
        // This call returns with the box still open. A box that ran its own event loop would hold
        // the test here with nobody to close it.
        forgot_button(l.window)->click();
        auto* box = l.window.findChild<QMessageBox*>(QStringLiteral("messageBox"));
        QVERIFY(box != nullptr);
        QTRY_VERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("فراموشی رمز عبور"));
        QCOMPARE(box->text(), shown(QStringLiteral("بازیابی رمز عبور از طریق پنل وب انجام "
                                                   "می‌شود. "
                                                   "API فعلی امکان بازیابی رمز عبور را ندارد.")));
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        // Qt's catalogue gives the button its Persian text; the box runs right to left.
        QVERIFY(box->isRightToLeft());
        // This text comes from Qt's own translations, which main installs; without them the button
        // would carry Qt's English text.
        QVERIFY(box->button(QMessageBox::Ok)->text().isRightToLeft());
        // The window goes on while the box is up; the box only explains.
        box->button(QMessageBox::Ok)->click();
        // The box must be gone from the window and not just hidden, so that repeated clicks do not
        // pile up boxes. Its removal may take a turn of the event loop, hence the wait.
        QTRY_VERIFY(!l.window.findChild<QMessageBox*>(QStringLiteral("messageBox")));
        spin_event_loop(100);
        QCOMPARE(l.server.request_count(), 0);
    }
};

// Written out in place of Qt's ready-made test main because two things surround the tests: the
// translations are installed on the application before a window is made, and the run goes through
// the credential store helper, whose result becomes the exit code.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    install_qt_translations(app);
    LoginWindowTest test;
    return run_with_credential_store(test, argc, argv);
}

#include "test_login_window.moc"
