// Starting and signing in against a failing server: the splash's server
// check and session check, and the login window's sign-in, meet each kind
// of failing reply. The splash offers its retry and the login window its
// message, the typed address and password stay, a saved session survives
// everything but a 401, and the next try after the fault ends goes through.

#include "fault_support.h"
#include "leak_scan.h"

#include <QTest>

using namespace e2e;

namespace {
constexpr int WINDOW_TIMEOUT_MS = 30000;
const Account ACCOUNT{QStringLiteral("faults.sign-in@varzano.test"),
                      QStringLiteral("sign-in-Secret-3")};
const QString CONNECTION_FAILED = QStringLiteral("[Splash] Connection failed: ApiError ");
const QString SESSION_CHECK_FAILED = QStringLiteral("[Splash] Session check failed: ApiError ");

// The splash's retry button, below its status text in the card.
constexpr QPoint RETRY_BUTTON{400, 420};
// The login card's message box, between the password row and the button.
QRect login_message_area(const QImage& login) {
    return QRect(250, 0, 500, login.height());
}

QString shot_name(const QString& cell) {
    QString name = cell.toLower();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("fault_") + name;
}

// The splash with its retry button on offer.
bool offers_retry(const Window& splash) {
    const QImage image = grab(splash);
    // The secondary button's light ground around the button's centre.
    return !image.isNull() &&
           count_colour(image, QRect(RETRY_BUTTON - QPoint(80, 15), QSize(160, 30)),
                        QColor(0xFF, 0xFF, 0xFF), 8) > 1500;
}

// Submits the login form again as it stands: focus to the address, then
// the password, then Return; nothing is typed.
bool submit_again(const Window& login) {
    return focus(login) &&
           press_keys({QStringLiteral("ctrl+l"), QStringLiteral("Tab"), QStringLiteral("Return")});
}
} // namespace

class FaultSignInTest : public QObject {
    Q_OBJECT

    MockService server_;

    // Starts the client (or retries on its splash) under each failing reply
    // of `action` in turn; each ends on the splash with its retry and the
    // failure printed after `line`. Leaves the faults off.
    void fail_each_check(Varzano& app, std::optional<Window>& splash, const QString& action,
                         const QString& line) {
        const std::optional<QByteArray> saved = stored_credential();
        for (const ReplyFault& fault : reply_faults(action)) {
            const qsizetype mark = app.output().size();
            QVERIFY(!server_.control(fault.control).isEmpty());
            if (!splash) {
                QVERIFY(app.start(fault_environment(server_)));
                splash = app.wait_for_window(SIGN_IN_TITLE, SPLASH_SIZE, WINDOW_TIMEOUT_MS);
                QVERIFY2(splash, app.report().constData());
            } else {
                QVERIFY(click(*splash, RETRY_BUTTON));
            }
            QVERIFY2(
                printed_after(app, mark, line + fault.message),
                qPrintable(fault.name + QStringLiteral(": ") + QString::fromUtf8(app.report())));
            QVERIFY2(wait_until([&] { return offers_retry(*splash); }, 5000),
                     qPrintable(fault.name + QStringLiteral(": no retry")));
            QVERIFY(
                !screenshot(shot_name(action + QLatin1Char(' ') + fault.name), splash).isEmpty());
            QVERIFY(app.wait_for_only_window(SIGN_IN_TITLE, SPLASH_SIZE, 1000));
            QCOMPARE(stored_credential(), saved);
        }
        QVERIFY(!server_.control(no_faults()).isEmpty());
    }

private Q_SLOTS:
    // Each failing ping keeps the splash up with its retry and the failure
    // printed; a retry after the fault ends reaches the login window.
    void server_check_faults() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        std::optional<Window> splash;
        fail_each_check(app, splash, QStringLiteral("ping"), CONNECTION_FAILED);
        QVERIFY(splash);
        QVERIFY(click(*splash, RETRY_BUTTON));
        QVERIFY2(app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS),
                 app.report().constData());
        app.stop();
    }

    // Each failing session check keeps the saved token and offers the
    // retry; a retry after the fault ends resumes the session.
    void session_check_faults() {
        QVERIFY(start_server(server_, ACCOUNT));
        const QString token = plant_session(server_, ACCOUNT);
        QVERIFY(!token.isEmpty());
        QVERIFY(stored_credential());
        Varzano app;
        std::optional<Window> splash;
        fail_each_check(app, splash, QStringLiteral("me"), SESSION_CHECK_FAILED);
        QVERIFY(splash);
        const qsizetype mark = server_.output().size();
        QVERIFY(click(*splash, RETRY_BUTTON));
        QVERIFY2(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS),
                 app.report().constData());
        QVERIFY(server_.output().indexOf("[mock] POST login", mark) < 0);
        QVERIFY(leak_scan().knows(token.toUtf8()));
        app.stop();
    }

    // A saved token the server refuses is removed; the login window says
    // the saved session has expired.
    void session_check_401() {
        QVERIFY(start_server(server_, ACCOUNT));
        QVERIFY(!plant_session(server_, ACCOUNT).isEmpty());
        QVERIFY(!server_.control(expired(QStringLiteral("me"))).isEmpty());
        const qsizetype mark = server_.output().size();
        Varzano app;
        QVERIFY(app.start(fault_environment(server_)));
        QVERIFY(session_ended(app, server_, mark, QStringLiteral("me")));
        QVERIFY(!screenshot(QStringLiteral("fault_me_401"), app.window(SIGN_IN_TITLE, LOGIN_SIZE))
                     .isEmpty());
        app.stop();
    }

    // Each failing sign-in shows its message in the login card and leaves
    // the typed address and password in place: once the fault ends, the
    // same form submitted again signs in. A refused sign-in (401) is a
    // message too, not the end of a session.
    void sign_in_faults() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        QVERIFY(app.start(fault_environment(server_)));
        const std::optional<Window> login =
            app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(login, app.report().constData());
        QList<ReplyFault> faults = reply_faults(QStringLiteral("login"));
        faults.append(
            {QStringLiteral("401"), expired(QStringLiteral("login")), injected_text(401)});
        QList<QImage> messages;
        bool typed = false;
        for (const ReplyFault& fault : faults) {
            QVERIFY(!server_.control(fault.control).isEmpty());
            const QImage before = grab(*login);
            QVERIFY(typed ? submit_again(*login)
                          : sign_in(*login, ACCOUNT.email, ACCOUNT.password));
            typed = true;
            // The message shows once the request has ended, in place of the last one.
            QImage shown;
            QVERIFY2(wait_until(
                         [&] {
                             shown = grab(*login);
                             return message_box_pixels(*login) > 2000 &&
                                    shown.copy(login_message_area(shown)) !=
                                        before.copy(login_message_area(before)) &&
                                    !messages.contains(shown.copy(login_message_area(shown)));
                         },
                         WINDOW_TIMEOUT_MS),
                     qPrintable(fault.name + QStringLiteral(": no new message")));
            messages.append(shown.copy(login_message_area(shown)));
            QVERIFY(!screenshot(shot_name(QStringLiteral("login ") + fault.name), login).isEmpty());
            QVERIFY(app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, 1000));
            QVERIFY(!stored_credential().has_value());
        }
        QVERIFY(!server_.control(no_faults()).isEmpty());
        QVERIFY(submit_again(*login));
        QVERIFY2(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS),
                 app.report().constData());
        QVERIFY(wait_until([] { return stored_credential().has_value(); }, 10000));
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FaultSignInTest test;
    return run_tests(test, argc, argv);
}
#include "test_fault_sign_in.moc"
