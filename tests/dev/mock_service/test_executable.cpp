// The built mock-service program: its start-up lines, TLS with a certificate
// that clients can trust or not, visitor simulation, flags and shutdown.

#include "mock_fixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A running program and the addresses it printed, which start() fills in. The struct owns the
// process: destroying a QProcess kills a program that is still running, so a test that returns
// early leaves none behind.
struct Running {
    QProcess process;
    QString api;
    QString site;
    // Drops the final slash of the site address, leaving scheme, host and port, the form
    // httplib::Client takes. It needs a non-empty site, so it is for use after start() has
    // succeeded.
    QString origin() const { return site.chopped(1); }
};

// Starts the program and waits for the two address lines.
bool start(Running& r, QStringList args) {
    // Port 0 lets the system pick a free port, so runs do not collide. The port chosen is then
    // known from the printed addresses alone.
    args << "--port"
         << "0"
         << "--quiet";
    r.process.start(QStringLiteral(MOCK_SERVICE_EXECUTABLE), args);
    if (!r.process.waitForStarted(10000)) {
        return false;
    }
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // A read can end in the middle of a line, so seeing the label is not enough: without the check
    // for a final line break, the address could be cut short.
    while (!out.contains("Site base: ") || !out.endsWith('\n')) {
        // Gives up after 20 seconds, or at once if the program has ended, so a failed start does
        // not use up the whole wait.
        if (clock.elapsed() > 20000 || r.process.state() == QProcess::NotRunning) {
            return false;
        }
        // Waits in short steps so that the two conditions above are looked at again. A timeout is
        // not an error, just another round.
        r.process.waitForReadyRead(200);
        out += r.process.readAllStandardOutput();
    }
    for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith("API base: ")) {
            // 10 is the length of "API base: "; the label in the next branch has 11 characters.
            r.api = QString::fromUtf8(line.mid(10));
        } else if (line.startsWith("Site base: ")) {
            r.site = QString::fromUtf8(line.mid(11));
        }
    }
    // The loop waits for the site line, so a missing API line shows up here.
    return !r.api.isEmpty();
}

// A check as well as a clean-up: the program has to end within 10 seconds of being asked, without
// crashing and with code 0. A failure here is recorded, but returns from this helper and not from
// the calling test.
void stop(Running& r) {
    r.process.terminate();
    QVERIFY(r.process.waitForFinished(10000));
    QCOMPARE(r.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(r.process.exitCode(), 0);
}

} // namespace

class ExecutableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void prints_its_addresses_and_serves() {
        Running r;
        QVERIFY(start(r, {}));
        QVERIFY(r.api.startsWith("http://127.0.0.1:"));
        QVERIFY(r.api.endsWith("/api/mobile.php"));
        // origin() cuts off one character without looking at it; this shows that the character was
        // a slash.
        QCOMPARE(r.site, r.origin() + "/");
        httplib::Client http(r.origin().toStdString());
        const auto ping = http.Get("/api/mobile.php?action=ping");
        // The result is false when no reply came at all, so it is tested before the status is
        // read.
        QVERIFY(ping);
        QCOMPARE(ping->status, 200);
        QVERIFY(ping->body.find("\"ok\":true") != std::string::npos);
        stop(r);
    }

    // The three rows differ in what the client trusts: the certificate the program wrote out, the
    // system's own store, which does not know that certificate, or no check at all.
    void tls_verification_on_and_off_data() {
        QTest::addColumn<QString>("trust");
        QTest::addColumn<bool>("reaches");
        QTest::newRow("verify against its certificate") << "cert" << true;
        QTest::newRow("verify against the system store") << "system" << false;
        QTest::newRow("verification off") << "off" << true;
    }
    void tls_verification_on_and_off() {
        QFETCH(QString, trust);
        QFETCH(bool, reaches);
        QTemporaryDir dir;
        const QString cert = dir.filePath("cert.pem");
        Running r;
        QVERIFY(start(r, {"--tls", "--cert-out", cert}));
        QVERIFY(r.api.startsWith("https://127.0.0.1:"));
        // start() has seen the address lines by now, so the program has to write its certificate
        // before it prints them.
        QVERIFY(QFile(cert).size() > 100);
        httplib::Client https(r.origin().toStdString());
        if (trust == "cert") {
            https.set_ca_cert_path(cert.toStdString().c_str());
            https.enable_server_certificate_verification(true);
        } else if (trust == "system") {
            https.enable_server_certificate_verification(true);
        } else {
            https.enable_server_certificate_verification(false);
        }
        const auto ping = https.Get("/api/mobile.php?action=ping");
        // A refused certificate ends the connection before any HTTP reply, so the "system" row
        // expects no result at all, not an error status. That is why the status is read for the
        // other rows alone.
        QCOMPARE(bool(ping), reaches);
        if (reaches) {
            QCOMPARE(ping->status, 200);
        }
        stop(r);
    }

    void simulated_visitors_write_and_type() {
        Running r;
        QVERIFY(start(r, {"--simulate-visitors", "0.2"}));
        httplib::Client http(r.origin().toStdString());
        // The body is form-encoded, so the @ of the address is written as %40.
        const auto login = http.Post("/api/mobile.php?action=login",
                                     "email=sara%40varzano.test&password=varzano-dev",
                                     "application/x-www-form-urlencoded");
        const QString token =
            QJsonDocument::fromJson(QByteArray::fromStdString(login->body))["token"].toString();
        const httplib::Headers auth{{"X-Api-Token", token.toStdString()}};
        const auto first = http.Get("/api/mobile.php?action=badge", auth);
        // The cursor is read before the sync request, so the messages that request returns are
        // newer than this point.
        const qint64 cursor =
            QJsonDocument::fromJson(QByteArray::fromStdString(first->body))["last_message_id"]
                .toInteger();
        // The next visitor line wakes a long-poll well within its wait.
        const auto sync = http.Get(
            ("/api/mobile.php?last_message_id=" + std::to_string(cursor) + "&wait=10&action=sync")
                .c_str(),
            auth);
        QVERIFY(sync);
        const QJsonArray messages =
            QJsonDocument::fromJson(QByteArray::fromStdString(sync->body))["messages"].toArray();
        // Empty would mean that the wait ran out without a message. It also guards the access to
        // the first entry below.
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages[0]["sender"].toString(), QStringLiteral("visitor"));
        stop(r);
    }

    void visitor_rate_announces_each_message() {
        Running r;
        QVERIFY(start(r, {"--visitor-rate", "20", "--conversations", "300", "--hostile"}));
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        // Waits for three announcements or 20 seconds. Lines that start() has already read are not
        // in this buffer, so these are later ones. They have to appear although start() passes
        // --quiet.
        while (out.count("[mock] posted message=") < 3 && clock.elapsed() < 20000) {
            r.process.waitForReadyRead(200);
            out += r.process.readAllStandardOutput();
        }
        // The line break at the end of the pattern keeps a half-read line from matching.
        const QRegularExpression line(
            "\\[mock\\] posted message=(\\d+) conversation=(\\d+) at_ms=(\\d{13})\n");
        QVERIFY2(line.match(QString::fromUtf8(out)).hasMatch(), out.constData());
        stop(r);
    }

    void terminating_writes_the_state() {
        QTemporaryDir dir;
        const QString state = dir.filePath("state.json");
        Running r;
        QVERIFY(start(r, {"--state", state}));
        // Comes before the file is opened: stop() waits for the program to exit, so the state has
        // been written by then.
        stop(r);
        QFile f(state);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QJsonDocument::fromJson(f.readAll())["conversations"].toArray().size() >= 60);
    }

    // Each request of this client has a connection of its own, so each is a
    // full handshake, the control request's included.
    void tls_handshakes_are_counted() {
        Running r;
        QVERIFY(start(r, {"--tls", "--keep-alive", "1"}));
        httplib::Client https(r.origin().toStdString());
        https.enable_server_certificate_verification(false);
        QVERIFY(https.Get("/api/mobile.php?action=ping"));
        const auto control = https.Get("/__control");
        QVERIFY(control);
        const QJsonObject counts = QJsonDocument::fromJson(QByteArray::fromStdString(control->body))
                                       .object()
                                       .value("tls_handshakes")
                                       .toObject();
        // The ping makes the first handshake and the control request the second. Had the client
        // resumed its session, the counts would be 1 full and 1 resumed.
        QCOMPARE(counts.value("full").toInt(), 2);
        QCOMPARE(counts.value("resumed").toInt(), 0);
        stop(r);
    }

    // Exit code 0 goes with help, 2 with mistakes in the options and 1 with a state file that
    // cannot be used.
    void help_and_mistakes_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "usage: mock-service";
        QTest::newRow("unknown flag") << QStringList{"--bogus"} << 2 << "unknown option --bogus";
        QTest::newRow("bad fault") << QStringList{"--fail", "ping"} << 2 << "ACTION=NUMBER";
        QTest::newRow("no conversations")
            << QStringList{"--conversations", "0"} << 2 << "--conversations needs at least 1";
        QTest::newRow("no keep-alive")
            << QStringList{"--keep-alive", "0"} << 2 << "--keep-alive needs at least 1";
        QTest::newRow("no rate") << QStringList{"--visitor-rate", "0"} << 2
                                 << "--visitor-rate needs messages per second";
        // BROKEN is a marker: the temporary file exists only while the test runs, so its path is
        // filled in there.
        QTest::newRow("broken state")
            << QStringList{"--state", "BROKEN"} << 1 << "not a JSON object";
    }
    void help_and_mistakes() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QFile broken(dir.filePath("broken.json"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // An array that is never closed, so it does not parse as JSON.
        broken.write("[1,2");
        // Closing writes the buffered text to disk before the program reads the file.
        broken.close();
        // Replaces the marker in whichever argument holds it; the rows without it are unchanged.
        args.replaceInStrings("BROKEN", broken.fileName());
        QProcess p;
        // start() is not used, because these runs have to end by themselves and it waits for
        // address lines.
        p.start(QStringLiteral(MOCK_SERVICE_EXECUTABLE), args);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), code);
        // Both streams are joined, so a row need not say which of them carries its text.
        const QString output =
            QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QVERIFY2(output.contains(text), qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(ExecutableTest)
#include "test_executable.moc"
