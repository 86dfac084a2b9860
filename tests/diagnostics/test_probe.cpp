// The benchmarks' probe: silent unless switched on; then it reports how long
// the GUI thread was kept busy and when a new message was first painted.

#include "app/diagnostics/probe.h"
#include "app/platform/native.h"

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
        std::fflush(stdout);
        saved_ = ::dup(1);
        FILE* f = std::fopen(path_.toLocal8Bit().constData(), "w");
        ::dup2(::fileno(f), 1);
        std::fclose(f);
    }
    ~CapturedOutput() {
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
    }
    QString text() const {
        std::fflush(stdout);
        QFile f(path_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir dir_;
    QString path_;
    int saved_ = -1;
};

struct Window {
    double max_ms;
    double busy_ms;
};

// The stall meter's windows in `text` whose largest lateness reached `ms`.
QList<Window> windows_with_stall(const QString& text, double ms) {
    static const QRegularExpression line(
        "\\[Probe\\] stall max_ms=(\\d+\\.\\d) p99_ms=\\d+\\.\\d busy_max_ms=(\\d+\\.\\d) "
        "ticks=\\d+ window_s=0\\.\\d worst_busy_ms=\\d+\\.\\d worst_preempted=\\d+\n");
    QList<Window> out;
    for (auto it = line.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1).toDouble() >= ms) {
            out.append({m.captured(1).toDouble(), m.captured(2).toDouble()});
        }
    }
    return out;
}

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
        start_probe(application());
        QListWidget view;
        view.show();
        probe_message_added(&view, 7);
        // The paint is done when repaint returns: a probe that is on has
        // printed its line by then.
        view.viewport()->repaint();
        QCOMPARE(out.text(), QString());
    }

    void reports_a_busy_gui_thread() {
        qputenv(PROBE_VARIABLE, "1");
        qputenv(PROBE_WINDOW_VARIABLE, "300");
        CapturedOutput out;
        start_probe(application());
        QTRY_VERIFY(out.text().contains("[Probe] started tick_ms=5 window_ms=300"));

        // Held for 150 ms without working: late ticks, little CPU.
        QTimer::singleShot(20, this,
                           [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); });
        QTRY_VERIFY_WITH_TIMEOUT(!windows_with_stall(out.text(), 140).isEmpty(), 5000);
        QVERIFY(windows_with_stall(out.text(), 140).first().busy_ms < 100);

        // Held for 150 ms of work.
        const qsizetype mark = out.text().size();
        QTimer::singleShot(20, this, [] {
            const long long start = native::thread_usage().cpu_ns;
            while (native::thread_usage().cpu_ns - start < 150'000'000) {
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const Window& w : windows_with_stall(out.text().mid(mark), 140)) {
                    if (w.busy_ms >= 140) {
                        return true;
                    }
                }
                return false;
            }(),
            5000);
    }

    void message_line_at_the_next_paint() {
        CapturedOutput out;
        QListWidget view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        probe_message_added(&view, 42);
        probe_messages_added(&view, {QJsonObject{{"id", 43}}});
        QVERIFY(!out.text().contains("shown"));
        view.viewport()->update();
        QTRY_VERIFY(out.text().contains("[Probe] shown message=43 at_ms="));
        const QRegularExpression line("\\[Probe\\] shown message=42 at_ms=(\\d{13})\\n");
        const auto match = line.match(out.text());
        QVERIFY(match.hasMatch());
        QVERIFY(qAbs(match.captured(1).toLongLong() - QDateTime::currentMSecsSinceEpoch()) < 60000);
        // A later paint repeats nothing.
        view.viewport()->repaint();
        QCOMPARE(out.text().count("shown message=42"), 1);
    }
};

QTEST_MAIN(ProbeTest)
#include "test_probe.moc"
