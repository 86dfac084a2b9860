// The process parts of the platform layer on this system: the thread's
// processor use, the termination request, how shipped tools are named and
// where spelling dictionaries are found.

#include "app/platform/native.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

void burn_cpu(long long ns) {
    const long long start = native::thread_usage().cpu_ns;
    while (native::thread_usage().cpu_ns - start < ns) {
    }
}

} // namespace

class ProcessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Work counts; sleeping does not.
    void thread_usage_counts_work_only() {
        const native::ThreadUsage start = native::thread_usage();
        QVERIFY(start.cpu_ns > 0);
        burn_cpu(30'000'000);
        const native::ThreadUsage worked = native::thread_usage();
        QVERIFY(worked.cpu_ns - start.cpu_ns >= 30'000'000);
        QVERIFY(worked.involuntary_switches >= start.involuntary_switches);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QVERIFY(native::thread_usage().cpu_ns - worked.cpu_ns < 20'000'000);
    }

    // Each thread has its own figure.
    void thread_usage_is_per_thread() {
        burn_cpu(20'000'000);
        long long other = -1;
        std::thread([&] { other = native::thread_usage().cpu_ns; }).join();
        QVERIFY(other >= 0);
        QVERIFY(other < 20'000'000);
    }

    // SIGTERM reaches the latest callback, on this thread, through the loop.
    void termination_request_runs_on_the_loop() {
        int first = 0;
        int second = 0;
        Qt::HANDLE thread = nullptr;
        QVERIFY(native::on_termination_request([&] { ++first; }));
        QVERIFY(native::on_termination_request([&] {
            ++second;
            thread = QThread::currentThreadId();
        }));
        QCOMPARE(std::raise(SIGTERM), 0);
        QCOMPARE(second, 0); // not from the signal handler
        QTRY_COMPARE(second, 1);
        QCOMPARE(first, 0);
        QCOMPARE(thread, QThread::currentThreadId());
    }

    // A shipped tool keeps its name here, and the search path may stand in.
    void bundled_tool() {
        const native::BundledTool tool = native::bundled_tool("ffmpeg");
        QCOMPARE(tool.file_name, std::string("ffmpeg"));
        QVERIFY(tool.search_path_fallback);
    }

    // The distribution's dictionaries count, and a path opens as written.
    void spelling_dictionaries() {
        QCOMPARE(native::system_dictionary_folders(),
                 std::vector<std::string>{"/usr/share/hunspell"});
        const std::string path = "/home/نیما/dictionaries/fa_IR.dic";
        QCOMPARE(native::dictionary_open_path(path), path);
    }
};

QTEST_GUILESS_MAIN(ProcessTest)
#include "test_process.moc"
