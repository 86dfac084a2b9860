// One whole exchange against the development server: sign in, walk the seeded
// history silently, then hear a message that is sent while the poll is held.

#include "app/api/mobile_api_client.h"
#include "app/readers/json_values.h"
#include "app/sync_service/sync_service.h"
#include "support/isolation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// An unset and an empty VARZANO_MOCK_SERVICE both read as an empty string, so either one selects
// the binary in the build directory.
QString mock_service_path() {
    const QString configured = qEnvironmentVariable("VARZANO_MOCK_SERVICE");
    return configured.isEmpty() ? QStringLiteral(VARZANO_BINARY_DIR "/mock-service") : configured;
}

} // namespace

class SyncLiveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QProcess> server_;
    // Taken from what the server prints at start, because the test asks for port 0 and fixes no
    // address itself.
    QString api_base_;

private Q_SLOTS:
    void initTestCase() {
        // The QSettings objects built without arguments below find their store through these two
        // names.
        QCoreApplication::setOrganizationName(QStringLiteral("VarzanoTests"));
        QCoreApplication::setApplicationName(QStringLiteral("sync-live"));
        const QString program = mock_service_path();
        if (!QFileInfo(program).isExecutable()) {
            // A skip in initTestCase skips the tests of the class as well, so a build without the
            // server does not fail.
            QSKIP("the development server is not built");
        }
        server_ = std::make_unique<QProcess>();
        // Errors go straight to the test's own output, which leaves standard output free for the
        // address line.
        server_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_->start(program, {QStringLiteral("--port"), QStringLiteral("0"),
                                 QStringLiteral("--quiet"), QStringLiteral("--no-control")});
        QVERIFY2(server_->waitForStarted(10000), qPrintable(server_->errorString()));
        QByteArray out;
        // A read may end in the middle of a line, so the output is collected until a newline
        // follows the marker; a newline before the marker does not count.
        while (!out.contains("API base: ") || !out.mid(out.indexOf("API base: ")).contains('\n')) {
            QVERIFY2(server_->waitForReadyRead(10000), out.constData());
            out += server_->readAllStandardOutput();
        }
        // 10 is the length of "API base: "; trimmed() below also drops a carriage return left
        // before the newline.
        const QByteArray line = out.mid(out.indexOf("API base: ") + 10);
        api_base_ = QString::fromUtf8(line.left(line.indexOf('\n'))).trimmed();
    }
    // Runs after a skip too, when no process was made. A server that ignores terminate() for 5 s
    // is killed.
    void cleanupTestCase() {
        if (server_) {
            server_->terminate();
            if (!server_->waitForFinished(5000)) {
                server_->kill();
                server_->waitForFinished(5000);
            }
        }
    }

    void bootstrap_then_a_sent_message_arrives() {
        IsolatedEnvironment env;
        AppConfig config;
        config.api_base_url = api_base_;
        MobileApiClient api(config);
        // Signing in comes before start(), because the service takes its token from this client.
        const QJsonObject login =
            api.login(QStringLiteral("sara@varzano.test"), QStringLiteral("varzano-dev"));
        // Workspace id and user id name the stored state: workspace 3 and user 9 give "3/9".
        const QString scope = QStringLiteral("%1/%2")
                                  .arg(safe_int(login.value("workspace").toObject().value("id")))
                                  .arg(safe_int(login.value("user").toObject().value("id")));

        SyncService sync(api, 5, {0.05}, config);
        QSignalSpy received(&sync, &SyncService::messages_received);
        QSignalSpy bootstrapped(&sync, &SyncService::bootstrap_completed);
        QSignalSpy connected(&sync, &SyncService::connected_changed);
        sync.start(scope);
        QVERIFY(sync.is_bootstrapping());
        QTRY_COMPARE_WITH_TIMEOUT(bootstrapped.size(), 1, 20000);
        const qint64 cursor = bootstrapped.at(0).at(0).toLongLong();
        QVERIFY(cursor > 0);
        // The seeded history moves the cursor without being announced as new messages.
        QVERIFY(received.isEmpty());
        QTRY_COMPARE(QSettings().value("sync/cursor/" + scope).toLongLong(), cursor);
        QTRY_VERIFY(QSettings().value("sync/ready/" + scope).toBool());

        // Send once the first normal poll has gone out.
        const QJsonArray rows = api.conversations().value("conversations").toArray();
        QVERIFY(!rows.isEmpty());
        const qint64 conversation = safe_int(rows.at(0).toObject().value("id"));
        // A rise above this count means that another request went out after the bootstrap had
        // ended.
        const qint64 bootstrap_requests = sync.request_count();
        QTRY_VERIFY(sync.request_count() > bootstrap_requests);
        const QJsonObject sent = api.send(conversation, QStringLiteral("پیام آزمایشی sync"));
        const qint64 sent_id = safe_int(sent.value("message").toObject().value("id"));
        QVERIFY(sent_id > cursor);

        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 10000);
        const QJsonArray messages = received.at(0).at(0).toJsonArray();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(safe_int(messages.at(0).toObject().value("id")), sent_id);
        QCOMPARE(safe_int(messages.at(0).toObject().value("conversation_id")), conversation);
        QCOMPARE(sync.last_message_id(), sent_id);
        QTRY_COMPARE(QSettings().value("sync/cursor/" + scope).toLongLong(), sent_id);
        // One signal for the whole exchange: a connection that stays up is not reported again with
        // each reply.
        QCOMPARE(connected.size(), 1);
        QCOMPARE(connected.at(0).at(0).toBool(), true);

        sync.stop();
        QVERIFY(!sync.is_running());
    }
};

QTEST_GUILESS_MAIN(SyncLiveTest)
#include "test_sync_live.moc"
