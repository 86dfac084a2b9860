// The benchmarks' probe: silent unless switched on; then it reports how long
// the GUI thread was kept busy and when a new message was first painted.

#include "app/utils/probe.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

// Standard output into a file for the lifetime of the object.
class CapturedOutput {
public:
    CapturedOutput()
        : path_(dir_.filePath("out.txt")) {
        // Flushed first, so text already buffered goes to the old output and not into the file.
        // dup keeps the old descriptor for the destructor. After dup2, descriptor 1 refers to the
        // file independently, so closing f does not end the capture.
        std::fflush(stdout);
        saved_ = ::dup(1);
        FILE* f = std::fopen(path_.toLocal8Bit().constData(), "w");
        ::dup2(::fileno(f), 1);
        std::fclose(f);
    }
    // Flushes before switching back, or buffered lines would land in the real output. Members are
    // destroyed after this body, so the directory goes only once output has left it.
    ~CapturedOutput() {
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
    }
    QString text() const {
        // Lines written through stdio may still be buffered. Every call reads the file from its
        // start, so the result is all output since construction.
        std::fflush(stdout);
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    // Must stay declared before path_, which is built from it in the initializer list.
    QTemporaryDir dir_;
    QString path_;
    int saved_ = -1;
};

QApplication& application() {
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace

class ProbeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs first: the probe starts at most once per process.
    void silent_when_off() {
        qunsetenv(PROBE_VARIABLE);
        CapturedOutput out;
        // This call must not use up the one start: the next test calls start_probe again and
        // expects the "started" line.
        start_probe(application());
        QListWidget view;
        view.show();
        probe_message_added(&view, 7);
        view.viewport()->repaint();
        QTest::qWait(50);
        QCOMPARE(out.text(), QString());
    }

    void reports_a_busy_gui_thread() {
        qputenv(PROBE_VARIABLE, "1");
        qputenv(PROBE_WINDOW_VARIABLE, "300");
        CapturedOutput out;
        start_probe(application());
        QTRY_VERIFY(out.text().contains("[Probe] started tick_ms=5 window_ms=300"));
        // The GUI thread is held for 150 ms inside one event.
        QTimer::singleShot(20, this,
                           [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); });
        const QRegularExpression stall("\\[Probe\\] stall max_ms=(\\d+\\.\\d) p99_ms=(\\d+\\.\\d) "
                                       "ticks=(\\d+) window_s=0\\.\\d");
        // The lambda is called anew at each poll. Several stall lines may have been printed, so
        // all are searched for one of at least 140 ms, 10 below the sleep.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                auto it = stall.globalMatch(out.text());
                while (it.hasNext()) {
                    if (it.next().captured(1).toDouble() >= 140) {
                        return true;
                    }
                }
                return false;
            }(),
            5000);
    }

    // Relies on the probe started by the test before; Qt Test runs the slots in declaration order.
    void message_line_at_the_next_paint() {
        CapturedOutput out;
        QListWidget view;
        view.show();
        // Waits until the window is exposed, so that its first showing is over before the messages
        // are added.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        probe_message_added(&view, 42);
        probe_message_added(&view, 43);
        QVERIFY(!out.text().contains("shown"));
        view.viewport()->update();
        QTRY_VERIFY(out.text().contains("[Probe] shown message=43 at_ms="));
        const QRegularExpression line("\\[Probe\\] shown message=42 at_ms=(\\d{13})\\n");
        const auto match = line.match(out.text());
        QVERIFY(match.hasMatch());
        // The 13 digits are milliseconds since 1970; a minute of slack checks the clock used, not
        // its precision.
        QVERIFY(qAbs(match.captured(1).toLongLong() - QDateTime::currentMSecsSinceEpoch()) < 60000);
        // A later paint repeats nothing.
        view.viewport()->repaint();
        QCOMPARE(out.text().count("shown message=42"), 1);
    }
};

QTEST_MAIN(ProbeTest)
#include "test_probe.moc"
