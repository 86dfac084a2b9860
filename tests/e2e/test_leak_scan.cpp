// The leak scan that every whole-program run ends with finds a secret in
// each form it can take and in each kind of trace, follows files written
// after it started watching, and never repeats the secret in its report.

#include "leak_scan.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace e2e;

namespace {
const QByteArray TOKEN =
    QByteArrayLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
const QByteArray PASSWORD = QByteArrayLiteral("pa/ss \"رمز\"&=1");

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString report_of(const QList<LeakHit>& hits) {
    QStringList lines;
    for (const LeakHit& h : hits) {
        lines << h.secret + QStringLiteral(" in ") + h.where;
    }
    return lines.join(QLatin1Char('\n'));
}
} // namespace

class LeakScanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void finds_every_form_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("found");
        const QString p = QString::fromUtf8(PASSWORD);
        QTest::newRow("as it is") << "login " + PASSWORD + " ok" << true;
        QTest::newRow("form body") << "email=a%40b&password=" + QUrl::toPercentEncoding(p) << true;
        QTest::newRow("json") << QByteArray(
                                     "{\"password\":\"pa\\/ss \\\"\\u0631\\u0645\\u0632\\\"&=1\"}")
                              << true;
        QTest::newRow("utf-16") << QByteArray(reinterpret_cast<const char*>(p.utf16()),
                                              p.size() * 2)
                                << true;
        QTest::newRow("all but its last character") << PASSWORD.chopped(1) << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void finds_every_form() {
        QFETCH(QByteArray, text);
        QFETCH(bool, found);
        QCOMPARE(find_secret(text, PASSWORD) >= 0, found);
    }

    void searches_processes_files_and_output() {
        QTemporaryDir dir;
        const QString tokens = dir.filePath(QStringLiteral("issued"));
        const QString folder = dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/.config/app")));
        QVERIFY(write(folder + QStringLiteral("/.config/app/clean.conf"), "cursor=12\n"));
        // A link out of the folder is not the client's file and is not followed.
        QVERIFY(write(dir.filePath(QStringLiteral("outside")), PASSWORD));
        QVERIFY(
            QFile::link(dir.filePath(QStringLiteral("outside")), folder + QStringLiteral("/link")));

        LeakScan scan;
        scan.add_password(PASSWORD);
        scan.watch_token_file(tokens);
        scan.watch_folder(folder);
        scan.add_text(QStringLiteral("output"), "line one\n[Tag] nothing secret\n");
        QVERIFY2(scan.scan().isEmpty(), qPrintable(report_of(scan.scan())));

        // Issued after the scan began, then found in a file written later,
        // in a process's environment and on a command line.
        QVERIFY(write(tokens, TOKEN + '\n'));
        QVERIFY(scan.knows(TOKEN));
        QVERIFY(write(folder + QStringLiteral("/.config/app/state.json"),
                      "{\n\"t\": \"" + TOKEN + "\"}\n"));
        // A shell that stays itself: a lone command would replace it, and
        // its command line with it.
        QProcess child;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PROBE"), QString::fromLatin1(TOKEN));
        child.setProcessEnvironment(env);
        child.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("sleep 20; true"), QStringLiteral("sh"),
                     QString::fromUtf8(PASSWORD)});
        QVERIFY(child.waitForStarted());
        // On a busy machine the shell may not have replaced the forked copy yet.
        const QString cmdline = QStringLiteral("/proc/%1/cmdline").arg(child.processId());
        auto exec_done = [&] {
            QFile file(cmdline);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("sleep 20");
        };
        QTRY_VERIFY_WITH_TIMEOUT(exec_done(), 5000);
        scan.add_process(QStringLiteral("child"), child.processId());
        child.kill();
        child.waitForFinished();
        scan.add_text(QStringLiteral("output"), "a\nb\nBearer " + TOKEN + "\n");

        const QList<LeakHit> hits = scan.scan();
        const QString report = report_of(hits);
        QVERIFY2(hits.size() == 4, qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("token 1 in file ") + folder +
                                 QStringLiteral("/.config/app/state.json, line 2")),
                 qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("token 1 in child")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("password 1 in child")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("token 1 in output, line 3")), qPrintable(report));
        QVERIFY(!report.toUtf8().contains(TOKEN));
        QVERIFY(!scan.summary().toUtf8().contains(TOKEN));

        // Tokens of a server that goes away are kept.
        scan.take_token_file(tokens);
        QVERIFY(QFile::remove(tokens));
        QVERIFY(scan.knows(TOKEN));
    }
};

QTEST_GUILESS_MAIN(LeakScanTest)
#include "test_leak_scan.moc"
