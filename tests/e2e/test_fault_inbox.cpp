// The inbox under a failing server: each kind of failing list reply shows
// its text in the page's red banner above the rows it had, the session and
// the reconciliation go on, and the next poll after the fault ends takes
// the banner away; a 401 from the list ends the session.

#include "fault_support.h"

#include <QTest>

using namespace e2e;

namespace {
const Account ACCOUNT{QStringLiteral("faults.inbox@varzano.test"),
                      QStringLiteral("inbox-Secret-8")};
const QString LOAD_FAILED = QStringLiteral("[Conversations] request failed: ApiError ");

// The page column, left of the sidebar.
QRect page_area(const QImage& main) {
    return QRect(0, 0, main.width() - 240, main.height());
}

// Pixels of the banner's light red ground; a few stand at the edges of the
// unread badges too.
constexpr int BANNER_GONE = 500;
int banner_pixels(const Window& main) {
    const QImage image = grab(main);
    return image.isNull() ? 0 : count_colour(image, page_area(image), QColor(0xFF, 0xF5, 0xF5), 2);
}

// Pixels of the white row cards.
int row_pixels(const Window& main) {
    const QImage image = grab(main);
    return image.isNull()
               ? 0
               : count_colour(image, page_area(image).adjusted(0, 180, 0, 0), Qt::white, 0);
}
} // namespace

class FaultInboxTest : public QObject {
    Q_OBJECT

    MockService server_;

private Q_SLOTS:
    // Each failing poll: the failure printed and in the banner, the rows
    // still there, the card green (the reconciliation is not at fault), and
    // the banner gone after the next good poll.
    void list_faults() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        const std::optional<Window> main = start_signed_in(app, server_, ACCOUNT);
        QVERIFY(main);
        QVERIFY(wait_until([&] { return row_pixels(*main) > 100000; }, 15000));
        const QByteArray token = *stored_credential();
        for (const ReplyFault& fault : reply_faults(QStringLiteral("conversations"))) {
            const qsizetype mark = app.output().size();
            QVERIFY(!server_.control(fault.control).isEmpty());
            QVERIFY2(
                printed_after(app, mark, LOAD_FAILED + fault.message),
                qPrintable(fault.name + QStringLiteral(": ") + QString::fromUtf8(app.report())));
            QVERIFY2(wait_until([&] { return banner_pixels(*main) > 20 * BANNER_GONE; }, 5000),
                     qPrintable(fault.name + QStringLiteral(": no banner")));
            QVERIFY2(row_pixels(*main) > 100000,
                     qPrintable(fault.name + QStringLiteral(": the rows went")));
            QVERIFY(shows_connected(*main));
            QString shot = QStringLiteral("fault_inbox_") + fault.name;
            QVERIFY(!screenshot(shot.replace(QLatin1Char(' '), QLatin1Char('_')), main).isEmpty());
            QVERIFY(!server_.control(no_faults()).isEmpty());
            QVERIFY2(wait_until([&] { return banner_pixels(*main) < BANNER_GONE; }, 10000),
                     qPrintable(fault.name + QStringLiteral(": the banner stayed")));
            QVERIFY(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, 1000));
        }
        QCOMPARE(stored_credential(), token);
        app.stop();
    }

    // A 401 from a list poll ends the session.
    void list_401_ends_the_session() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        QVERIFY(start_signed_in(app, server_, ACCOUNT));
        const qsizetype mark = server_.output().size();
        QVERIFY(!server_.control(expired(QStringLiteral("conversations"))).isEmpty());
        QVERIFY(session_ended(app, server_, mark, QStringLiteral("conversations")));
        QVERIFY(
            !screenshot(QStringLiteral("fault_inbox_401"), app.window(SIGN_IN_TITLE, LOGIN_SIZE))
                 .isEmpty());
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FaultInboxTest test;
    return run_tests(test, argc, argv);
}
#include "test_fault_inbox.moc"
