// Programs run beside the client on this system: where a shipped tool is
// looked for, and that what it writes is the operator's alone.

#include "app/platform/child_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// The search path holds only `dir` while the object lives.
struct OnlyOnPath {
    QByteArray old = qgetenv("PATH");
    explicit OnlyOnPath(const QString& dir) { qputenv("PATH", dir.toLocal8Bit()); }
    ~OnlyOnPath() { qputenv("PATH", old); }
};

void write_program(const QString& path, QFile::Permissions permissions) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

} // namespace

class ChildProcessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The shipped one first, then the search path; neither gives the
    // shipped path, not found.
    void locate_tool_data() {
        QTest::addColumn<bool>("shipped");
        QTest::addColumn<bool>("shipped_runs");
        QTest::addColumn<bool>("on_path");
        QTest::addColumn<QString>("found"); // "root", "path" or "" (not found)
        QTest::newRow("shipped") << true << true << true << "root";
        QTest::newRow("shipped but not a program") << true << false << true << "path";
        QTest::newRow("on the path only") << false << false << true << "path";
        QTest::newRow("nowhere") << false << false << false << "";
    }
    void locate_tool() {
        QFETCH(bool, shipped);
        QFETCH(bool, shipped_runs);
        QFETCH(bool, on_path);
        QFETCH(QString, found);
        QTemporaryDir root;
        QTemporaryDir bin;
        const QString bundled = root.filePath("tools/encoder");
        const QFile::Permissions runs = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        if (shipped) {
            write_program(bundled, shipped_runs ? runs : QFile::ReadOwner | QFile::WriteOwner);
        }
        if (on_path) {
            write_program(bin.filePath("encoder"), runs);
        }
        const OnlyOnPath path(bin.path());
        const ToolLocation location = ::locate_tool(root.path(), "encoder");
        QCOMPARE(location.found, !found.isEmpty());
        QCOMPARE(location.path, found == "path" ? bin.filePath("encoder") : bundled);
    }

    // Under the common umask a program's new file would be readable by all.
    void new_files_are_the_operators_alone() {
        QTemporaryDir dir;
        const mode_t old = ::umask(022);
        QProcess process;
        keep_new_files_private(process);
        process.start("/bin/sh", {"-c", "printf x > \"$0\"", dir.filePath("out")});
        const bool finished = process.waitForFinished(10000);
        ::umask(old);
        QVERIFY(finished);
        struct stat made {};
        QCOMPARE(::stat(QFile::encodeName(dir.filePath("out")).constData(), &made), 0);
        QCOMPARE(made.st_mode & 0777, mode_t(0600));
    }
};

QTEST_GUILESS_MAIN(ChildProcessTest)
#include "test_child_process.moc"
