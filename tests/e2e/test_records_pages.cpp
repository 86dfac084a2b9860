// The real program against the development server: the operator opens the
// contacts page, which lists the workspace's visitors, and the settings
// page, where going offline reaches the server.

#include "e2e_support.h"

#include <QJsonArray>
#include <QTest>

using namespace e2e;

namespace {
constexpr int WINDOW_TIMEOUT_MS = 30000;
const QString EMAIL = QStringLiteral("records.operator@varzano.test");
const QString PASSWORD = QStringLiteral("records-Secret-7");

// Centres of the sidebar's navigation entries and of the settings page's
// status button, in main-window coordinates at the start size.
QPoint nav_entry(int index) {
    return {MAIN_SIZE.width() - 120, 109 + 54 * index};
}
constexpr QPoint STATUS_BUTTON{103, 240};

// Pixels of the white row cards on the page stack's grey ground.
int white_pixels(const Window& main) {
    const QImage image = grab(main);
    const QRect pages(24, 140, image.width() - 240 - 48, image.height() - 160);
    return count_colour(image, pages, Qt::white, 0);
}
} // namespace

class RecordsPagesTest : public QObject {
    Q_OBJECT

    MockService server_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(clear_stored_credential(), "the Secret Service of this session is not usable");
        QVERIFY2(server_.start({QStringLiteral("--account"), EMAIL + QLatin1Char(':') + PASSWORD +
                                                                 QStringLiteral(":Records E2E")}),
                 server_.output().constData());
    }

    void cleanupTestCase() { clear_stored_credential(); }

    void contacts_and_settings_against_the_server() {
        Varzano app;
        QVERIFY(app.start(server_.client_environment()));
        const std::optional<Window> login =
            app.wait_for_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(login, app.report().constData());
        QVERIFY(sign_in(*login, EMAIL, PASSWORD));
        const std::optional<Window> main =
            app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(main, app.report().constData());
        const int inbox_white = white_pixels(*main);

        // Contacts: the visitors of the workspace's conversations, as cards.
        const qsizetype before_contacts = server_.output().size();
        QVERIFY(click(*main, nav_entry(2)));
        QVERIFY2(
            server_.wait_for_output_after(before_contacts, "[mock] GET conversations 200", 10000),
            server_.output().constData());
        QVERIFY(wait_until([&] { return white_pixels(*main) > 200000; }, 10000));
        QVERIFY(!screenshot(QStringLiteral("records_contacts"), main).isEmpty());
        QVERIFY2(white_pixels(*main) != inbox_white, "the page did not change");

        // Settings: going offline from the status menu reaches the server.
        const int contacts_white = white_pixels(*main);
        QVERIFY(click(*main, nav_entry(3)));
        QVERIFY(wait_until([&] { return white_pixels(*main) != contacts_white; }, 10000));
        QVERIFY(!screenshot(QStringLiteral("records_settings"), main).isEmpty());
        const qsizetype before_status = server_.output().size();
        QVERIFY(click(*main, STATUS_BUTTON));
        // The status menu is a window of its own.
        QVERIFY2(wait_until([&] { return app.windows().size() > 1; }, 10000),
                 app.report().constData());
        QVERIFY(
            press_keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
        QVERIFY2(server_.wait_for_output_after(before_status, "[mock] POST set_status 200", 10000),
                 app.report().constData());
        const QString token =
            server_
                .call(QStringLiteral("login"), QString(),
                      {{QStringLiteral("email"), EMAIL}, {QStringLiteral("password"), PASSWORD}})
                .value(QStringLiteral("token"))
                .toString();
        QVERIFY(!token.isEmpty());
        QCOMPARE(server_.call(QStringLiteral("me"), token)
                     .value(QStringLiteral("user"))
                     .toObject()
                     .value(QStringLiteral("status"))
                     .toString(),
                 QStringLiteral("offline"));
        QVERIFY(!screenshot(QStringLiteral("records_settings_offline"), main).isEmpty());
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    RecordsPagesTest test;
    return run_tests(test, argc, argv);
}
#include "test_records_pages.moc"
