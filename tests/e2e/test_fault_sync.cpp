// The long-poll sync under a failing server: each kind of failing reply
// backs off with the failure printed and the connection card red, and the
// loop picks up again by itself once the fault ends; a 401 ends the
// session, and a server without sync hands live updates back to the timers.

#include "fault_support.h"

#include <QTest>

using namespace e2e;

namespace {
constexpr int WINDOW_TIMEOUT_MS = 30000;
const Account ACCOUNT{QStringLiteral("faults.sync@varzano.test"), QStringLiteral("sync-Secret-5")};
const QString BACKING_OFF = QStringLiteral("[SyncService] sync failed; retrying in 2s: ");
const QString INVALID_SYNC_REPLY = QStringLiteral("پاسخ sync از سرور معتبر نیست.");
// The server holds each long-poll this long, so a fault meets the next one soon.
const QStringList SHORT_WAIT{QStringLiteral("--max-wait"), QStringLiteral("1")};
} // namespace

class FaultSyncTest : public QObject {
    Q_OBJECT

    MockService server_;

private Q_SLOTS:
    // Each failing long-poll reply: the back-off line with the failure, the
    // card red, and after the fault the next request answered and the card
    // green, in the same session.
    void failing_replies_back_off_and_recover() {
        QVERIFY(start_server(server_, ACCOUNT, SHORT_WAIT));
        Varzano app;
        const std::optional<Window> main = start_signed_in(app, server_, ACCOUNT, true);
        QVERIFY(main);
        // Sync's own texts for a reply it cannot read; an error status and a
        // dropped connection are told in the network layer's words (the
        // latter in Qt's own catalogue, so any text will do).
        const QList<std::pair<QString, QString>> messages{
            {QStringLiteral("500"), QStringLiteral("server replied: Internal Server Error")},
            {QStringLiteral("invalid JSON"), INVALID_SYNC_REPLY},
            {QStringLiteral("not an object"), INVALID_SYNC_REPLY},
            {QStringLiteral("dropped"), QString()},
        };
        for (const ReplyFault& fault : reply_faults(QStringLiteral("sync"))) {
            if (fault.name == QLatin1String("stall")) {
                continue; // a long-poll's stall is the bootstrap's cell below
            }
            QString message;
            for (const auto& [name, text] : messages) {
                message = name == fault.name ? text : message;
            }
            const qsizetype mark = app.output().size();
            QVERIFY(!server_.control(fault.control).isEmpty());
            QVERIFY2(
                printed_after(app, mark, BACKING_OFF),
                qPrintable(fault.name + QStringLiteral(": ") + QString::fromUtf8(app.report())));
            const QByteArray line =
                app.output().mid(app.output().indexOf(BACKING_OFF.toUtf8(), mark));
            QVERIFY2(line.left(line.indexOf('\n')).contains(message.toUtf8()),
                     qPrintable(fault.name + QStringLiteral(": ") + QString::fromUtf8(line)));
            QVERIFY2(wait_until([&] { return shows_disconnected(*main); }, 5000),
                     qPrintable(fault.name));
            QVERIFY(
                !screenshot(QStringLiteral("fault_sync_") + QString(fault.name).replace(' ', '_'),
                            main)
                     .isEmpty());
            const qsizetype back = server_.output().size();
            QVERIFY(!server_.control(no_faults()).isEmpty());
            QVERIFY2(server_.wait_for_output_after(back, "[mock] GET sync 200", 10000),
                     qPrintable(fault.name));
            QVERIFY2(wait_until([&] { return shows_connected(*main); }, 5000),
                     qPrintable(fault.name + QStringLiteral(": the card stayed red")));
            QVERIFY(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, 1000));
        }
        app.stop();
    }

    // The first requests of a new scope are short; one that stalls past its
    // transfer time-out backs off like any failure, and the bootstrap ends
    // once the server answers in time.
    void stalled_bootstrap_recovers() {
        QVERIFY(start_server(
            server_, ACCOUNT,
            SHORT_WAIT + QStringList{QStringLiteral("--latency"), QStringLiteral("sync=13000")}));
        QVERIFY(!plant_session(server_, ACCOUNT).isEmpty());
        Varzano app;
        QVERIFY(app.start(fault_environment(server_, true)));
        QVERIFY2(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS),
                 app.report().constData());
        QVERIFY2(printed_after(app, 0, BACKING_OFF + QStringLiteral("timed out"), 20000),
                 app.report().constData());
        QVERIFY(!app.output().contains("[SyncService] Initial cursor ready:"));
        QVERIFY(!server_.control(no_faults()).isEmpty());
        QVERIFY2(app.wait_for_output("[SyncService] Initial cursor ready:", 15000),
                 app.report().constData());
        app.stop();
    }

    // A 401 to sync ends the session at once, without telling the server.
    void sync_401_ends_the_session() {
        QVERIFY(start_server(server_, ACCOUNT, SHORT_WAIT));
        Varzano app;
        QVERIFY(start_signed_in(app, server_, ACCOUNT, true));
        const qsizetype mark = server_.output().size();
        QVERIFY(!server_.control(expired(QStringLiteral("sync"))).isEmpty());
        QVERIFY(session_ended(app, server_, mark, QStringLiteral("sync")));
        QVERIFY(!screenshot(QStringLiteral("fault_sync_401"), app.window(SIGN_IN_TITLE, LOGIN_SIZE))
                     .isEmpty());
        app.stop();
    }

    // A server without sync: the client says so once, stops asking for it
    // and reconciles the badge on the short timer instead.
    void sync_404_hands_back_to_polling() {
        QVERIFY(start_server(server_, ACCOUNT, SHORT_WAIT));
        Varzano app;
        const std::optional<Window> main = start_signed_in(app, server_, ACCOUNT, true);
        QVERIFY(main);
        const qsizetype printed = app.output().size();
        QVERIFY(!server_.control({{QStringLiteral("sync_404"), true}}).isEmpty());
        QVERIFY2(printed_after(app, printed,
                               QStringLiteral("[SyncService] Endpoint unavailable; restoring "
                                              "original polling intervals:")),
                 app.report().constData());
        const qsizetype mark = server_.output().size();
        QVERIFY2(
            wait_until([&] { return requests_after(server_, mark, QStringLiteral("badge")) >= 3; },
                       12000),
            server_.output().mid(mark).constData());
        QCOMPARE(requests_after(server_, mark, QStringLiteral("sync")), 0);
        QVERIFY(shows_connected(*main));
        QVERIFY(!stored_credential()->isEmpty());
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FaultSyncTest test;
    return run_tests(test, argc, argv);
}
#include "test_fault_sync.moc"
