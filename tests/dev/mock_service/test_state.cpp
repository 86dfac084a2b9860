// --state: the workspace survives a restart, is written atomically, and
// holds no token in the clear.

#include "crypto.h"
#include "mock_fixture.h"
#include "store.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

// Runs a service with a state file, changes the workspace, and starts a second service on the same
// file to see what comes back. In between, the file itself is examined for valid JSON, hashed
// tokens and access rights. The second run uses the token of the first one and never logs in. A
// separate test gives the service an unreadable file and expects the start to fail.
class StateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workspace_survives_a_restart() {
        QTemporaryDir dir;
        mock::ServiceOptions options;
        options.state_file = dir.filePath("state.json");
        QByteArray token;
        qint64 sent_id = 0;
        QByteArray upload_url;
        const QByteArray file_bytes = QByteArray("kept across runs ") + QByteArray(2000, 'k');
        {
            // The service lives only inside this block. Its destruction at the closing brace ends
            // the first run, so the file is read, and the second service started, with no other
            // writer around.
            auto service = start_service(options);
            ApiClient api(*service);
            QVERIFY(api.login().ok());
            token = api.token;
            const HttpResult sent =
                api.post("send", {{"conversation_id", "12"}, {"body", "پیام ماندگار"}});
            // Kept for the second run, where it serves as the cursor for reading back just what
            // this run added.
            sent_id = sent.body["message"]["id"].toInteger();
            QVERIFY(
                api.post("conv_update", {{"conversation_id", "12"}, {"priority", "high"}}).ok());
            const HttpResult up = api.upload(12, "kept.pdf", file_bytes, "application/pdf");
            upload_url = up.body["message"]["attachment_url"].toString().toLatin1();
            QVERIFY(api.post("set_status", {{"status", "offline"}}).ok());
            // Written in the background soon after the change.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(options.state_file), 5000);
        }
        QFile f(options.state_file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        QVERIFY(QJsonDocument::fromJson(saved).isObject());
        QVERIFY2(!saved.contains(token), "the state file holds a token");
        // The hash must be there, since the second run has only this file from which to recognise
        // the token.
        QVERIFY(saved.contains(mock::sha256_hex(token)));
        // Masks out the two read rights and expects nothing left, so neither the group nor others
        // can read the file.
        QCOMPARE(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
        // Nothing but the state file is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"state.json"});

        auto service = start_service(options);
        ApiClient api(*service);
        api.token = token; // the old session still holds
        const HttpResult me = api.get("me");
        QVERIFY(me.ok());
        QCOMPARE(me.body["user"]["status"].toString(), QStringLiteral("offline"));
        const HttpResult messages = api.get(
            "messages", {{"conversation_id", "12"}, {"after", QString::number(sent_id - 1)}});
        QCOMPARE(messages.body["messages"][0]["body"].toString(), QStringLiteral("پیام ماندگار"));
        QCOMPARE(messages.body["conversation"]["priority"].toString(), QStringLiteral("high"));
        // Reading after sent_id - 1 includes the sent message itself, so the two are the text and
        // then the upload.
        QCOMPARE(messages.body["messages"].toArray().size(), 2);
        // The port differs between runs; addresses follow the new one.
        QCOMPARE(messages.body["messages"][1]["attachment_url"].toString().section('/', 3),
                 QString::fromLatin1(upload_url).section('/', 3));
        httplib::Client site(service->origin().toStdString());
        // Splitting the address at slashes gives the scheme, an empty part, and the host with its
        // port as fields 0 to 2. section('/', 3) is therefore the path without its leading slash,
        // which is added back here.
        const auto got =
            site.Get("/" + QString::fromLatin1(upload_url).section('/', 3).toStdString());
        QVERIFY(got);
        QCOMPARE(QByteArray::fromStdString(got->body), file_bytes);
        // New ids continue after the old ones.
        const HttpResult next = api.post("send", {{"conversation_id", "12"}, {"body", "next"}});
        // The upload came after the sent message and took a later id. If the message was 100 and
        // the upload 101, the next one must be at least 102.
        QVERIFY(next.body["message"]["id"].toInteger() > sent_id + 1);
    }

    void a_broken_state_file_stops_the_start() {
        QTemporaryDir dir;
        mock::ServiceOptions options;
        options.state_file = dir.filePath("state.json");
        QFile f(options.state_file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An opening brace followed by a bare word is not valid JSON, so the parse fails.
        f.write("{not json");
        f.close();
        // The service is built directly because the exception is expected from start() and not
        // from the constructor.
        mock::MockService service(options);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, service.start());
        // The file is left as it was for the developer to look at.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("{not json"));
    }
};

QTEST_GUILESS_MAIN(StateTest)
#include "test_state.moc"
