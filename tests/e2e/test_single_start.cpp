// Two starts of the real program in one user session.

#include "app/platform/single_instance.h"
#include "app/platform/unix/instance_unix.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The instance that holds the session's lock: the process id its lock file
// names once the lock is taken (0 while there is none).
qint64 lock_holder(const QString& runtime_dir) {
    // The name comes from the same helper and constant the program's headers supply, so the path
    // follows the runtime folder given to the child process.
    QFile lock(
        QDir(runtime_dir)
            .filePath(local_endpoint_name(SINGLE_INSTANCE_MUTEX_NAME) + QStringLiteral(".lock")));
    if (!lock.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // Only the first line counts. Text that is not a number converts to 0, which matches no
    // started child, so a half-written file simply means another round of waiting.
    return lock.readLine().trimmed().toLongLong();
}

// Waits until `p` holds the lock and listens for later starts.
bool runs_as_the_instance(const QProcess& p, const QString& runtime_dir) {
    const QString socket =
        QDir(runtime_dir).filePath(local_endpoint_name(SINGLE_INSTANCE_MUTEX_NAME));
    // Twenty seconds is the upper limit; the loop also ends as soon as the process has exited,
    // since it can no longer take the lock.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && p.state() != QProcess::NotRunning) {
        // Both signs are needed. The id ties the lock to this very process and not to an earlier
        // holder, and the socket file shows that a later start has something to connect to.
        if (lock_holder(runtime_dir) == p.processId() && QFile::exists(socket)) {
            return true;
        }
        // qWait runs the event loop, through which QProcess notices that the child has exited, so
        // the state check above stays current.
        QTest::qWait(20);
    }
    return false;
}
} // namespace

// Each test works in temporary runtime folders of its own, so it never meets an instance that the
// desktop user is already running.
class SingleStartTest : public QObject {
    Q_OBJECT

    QProcessEnvironment environment(const QString& runtime_dir) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KESTROVA_DEMO_MODE", "1");
        env.insert("XDG_RUNTIME_DIR", runtime_dir);
        // Without an X display the program renders offscreen. With one, an inherited platform
        // choice is removed so that the real display is used.
        if (!env.contains("DISPLAY")) {
            env.insert("QT_QPA_PLATFORM", "offscreen");
        } else {
            env.remove("QT_QPA_PLATFORM");
        }
        return env;
    }

private Q_SLOTS:
    void second_start_brings_the_first_forward_and_exits_zero() {
        QTemporaryDir runtime;
        // Gives the owner alone access (mode 0700), as the XDG rules ask of a runtime folder.
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        QProcess first;
        first.setProcessEnvironment(environment(runtime.path()));
        first.setProcessChannelMode(QProcess::MergedChannels);
        first.start(VARZANO_EXECUTABLE);
        QVERIFY(first.waitForStarted());
        // The second start must wait for this; begun earlier, it could win the lock and become the
        // instance itself.
        QVERIFY(runs_as_the_instance(first, runtime.path()));
        QByteArray first_out;

        QProcess second;
        second.setProcessEnvironment(environment(runtime.path()));
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(VARZANO_EXECUTABLE);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        // The macro evaluates its condition repeatedly and readAll drains the buffer, so the text
        // is accumulated. A message split between two reads is still found.
        QTRY_VERIFY_WITH_TIMEOUT(
            (first_out += first.readAll()).contains("Another start asked to show this window."),
            10000);
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        if (!first.waitForFinished(10000)) {
            first.kill();
            first.waitForFinished();
        }

        // With the first one gone, a new start runs normally.
        QProcess third;
        // Uses the first one's folder again, so whatever that process left behind must not block a
        // new start.
        third.setProcessEnvironment(environment(runtime.path()));
        third.setProcessChannelMode(QProcess::MergedChannels);
        third.start(VARZANO_EXECUTABLE);
        QVERIFY(third.waitForStarted());
        QVERIFY(runs_as_the_instance(third, runtime.path()));
        third.kill();
        third.waitForFinished();
    }

    // Each login session has its own runtime folder: a start in one session
    // brings forward the window of that session, not one running in another.
    void second_start_reaches_the_instance_of_its_own_session() {
        QTemporaryDir runtime_a;
        QTemporaryDir runtime_b;
        const auto run_first = [&](QProcess& p, const QString& runtime) {
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
            p.setProcessEnvironment(environment(runtime));
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(VARZANO_EXECUTABLE);
            // Returning only once the lock is held means both sessions have a settled instance
            // before the extra start.
            QVERIFY(runs_as_the_instance(p, runtime));
        };
        QProcess first_a;
        run_first(first_a, runtime_a.path());
        QProcess first_b;
        run_first(first_b, runtime_b.path());

        QProcess second;
        second.setProcessEnvironment(environment(runtime_a.path()));
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(VARZANO_EXECUTABLE);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);

        QByteArray out_a;
        QTRY_VERIFY_WITH_TIMEOUT(
            (out_a += first_a.readAll()).contains("Another start asked to show this window."),
            10000);
        // Checked after session A has reported the request, which gives a misdirected message time
        // to show up in B.
        QVERIFY(!first_b.readAll().contains("Another start"));
        QCOMPARE(first_b.state(), QProcess::Running);
        for (QProcess* p : {&first_a, &first_b}) {
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }

    void bad_timeout_stops_before_any_window() {
        QTemporaryDir runtime;
        QProcess p;
        QProcessEnvironment env = environment(runtime.path());
        env.insert("KESTROVA_HTTP_TIMEOUT", "25.5");
        // The channels stay separate here, because the error is expected on one and the other is
        // checked for its absence of text.
        p.setProcessEnvironment(env);
        p.start(VARZANO_EXECUTABLE);
        QVERIFY(p.waitForFinished(20000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY(p.readAllStandardError().contains("KESTROVA_HTTP_TIMEOUT"));
        QVERIFY(!p.readAllStandardOutput().contains("font"));
    }
};

// The test process needs no GUI of its own; the windows belong to the child processes.
QTEST_GUILESS_MAIN(SingleStartTest)
#include "test_single_start.moc"
