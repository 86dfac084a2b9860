/*
 * Exercises the single-instance guard and the raising of a running instance's window, with both
 * sides played inside one process. Every test takes a fresh name, so neither a parallel run nor an
 * earlier test can hold its lock.
 */
#include "app/platform/single_instance.h"
#include "app/platform/unix/instance_unix.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>
#include <QWidget>
#include <thread>

namespace {
QString unique_name() {
    return "Local\\VarzanoTest_" + QUuid::createUuid().toString(QUuid::Id128);
}

// Has to arrive at the same path as the guard, temp directory fallback included; otherwise the
// stale lock test would plant a file that the guard doesn't look at.
QString lock_file_for(const QString& name) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) {
        dir = QDir::tempPath();
    }
    return QDir(dir).filePath(local_endpoint_name(name) + ".lock");
}
} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void second_guard_sees_the_first() {
        const QString name = unique_name();
        SingleInstanceGuard first(name);
        QVERIFY(!first.already_running());
        QVERIFY(first.is_open());
        {
            SingleInstanceGuard second(name);
            QVERIFY(second.already_running());
        }
        // Closing frees the name while the object is still alive, which the third guard relies on.
        first.close();
        first.close(); // a second close does nothing
        QVERIFY(!first.is_open());
        SingleInstanceGuard third(name);
        QVERIFY(!third.already_running());
    }

    void stale_lock_of_a_crashed_run_does_not_block() {
        const QString name = unique_name();
        // A lock whose holder no longer exists, as a crash leaves it.
        QProcess dead;
        dead.start("true");
        QVERIFY(dead.waitForFinished());
        const qint64 dead_pid = dead.processId() > 0 ? dead.processId() : 999999;
        QFile f(lock_file_for(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Process id, application name and host name, one per line, as QLockFile lays them out.
        // The host is this machine's, since a process id can only be checked locally.
        f.write(QByteArray::number(dead_pid > 1 ? 2147483 : dead_pid) + "\nvarzano\n" +
                QSysInfo::machineHostName().toUtf8() + "\n");
        f.close();
        SingleInstanceGuard guard(name);
        QVERIFY(!guard.already_running());
    }

    void second_start_raises_and_restores_the_window() {
        const QString name = unique_name();
        SingleInstanceGuard guard(name);
        QWidget other;
        other.setWindowTitle("something else");
        other.show();
        QWidget window;
        window.setWindowTitle(QStringLiteral("ورزانو"));
        window.show();
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized());

        // The request comes from another thread because this one must keep handling events, which
        // QTRY_VERIFY does while it waits.
        std::thread second([name] { activate_existing_varzano_window(name); });
        QTRY_VERIFY(!window.isMinimized());
        second.join();
        QVERIFY(window.isVisible());
    }

    void activation_without_a_running_instance_does_nothing() {
        activate_existing_varzano_window(unique_name()); // returns without hanging
        // No window is open here, so there is nothing to raise and the result is false.
        QVERIFY(!activate_own_window());
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
