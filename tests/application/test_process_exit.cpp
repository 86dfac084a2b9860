// The end of a process through end_process, seen from outside: this test
// runs its own executable as the child that ends.

#include "app/application/process_exit.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char CHILD_VARIABLE[] = "VARZANO_END_PROCESS_CHILD";
constexpr char DESTRUCTOR_TEXT[] = "an exit-time destructor ran";
constexpr int LEAKED_BLOCKS = 1000;

struct ExitTimeObject {
    ~ExitTimeObject() { std::fputs(DESTRUCTOR_TEXT, stdout); }
};

// Only the last block stays reachable, and not even that one at the end.
void* volatile leak_sink = nullptr;

[[noreturn]] void child(const char* which) {
    static ExitTimeObject object;
    if (std::strcmp(which, "leak") == 0) {
        for (int i = 0; i < LEAKED_BLOCKS; ++i) {
            leak_sink = std::malloc(64);
        }
        leak_sink = nullptr;
        end_process(0);
    }
    // Still in stdio's buffer: no newline, and standard output is a pipe.
    std::fputs("the last words", stdout);
    end_process(7);
}

struct Ended {
    bool finished = false;
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};

Ended run_child(const char* which) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(CHILD_VARIABLE, which);
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), {});
    Ended ended;
    ended.finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    ended.exit_code = process.exitCode();
    ended.out = process.readAllStandardOutput();
    ended.err = process.readAllStandardError();
    return ended;
}

} // namespace

class ProcessExitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ends_with_its_status_and_output_but_without_exit_time_destructors() {
        const Ended ended = run_child("status");
        QVERIFY2(ended.finished, ended.err.constData());
        QCOMPARE(ended.exit_code, 7);
        QCOMPARE(ended.out, "the last words");
    }

    // What LeakSanitizer would have found at exit it finds here.
    void a_sanitizer_build_still_reports_a_leak() {
        if (!end_process_checks_leaks()) {
            QSKIP("not a sanitizer build");
        }
        const Ended ended = run_child("leak");
        QVERIFY(ended.finished);
        QVERIFY2(ended.err.contains("ERROR: LeakSanitizer: detected memory leaks"),
                 ended.err.constData());
        QVERIFY(ended.exit_code != 0);
    }
};

int main(int argc, char** argv) {
    if (const char* which = std::getenv(CHILD_VARIABLE)) {
        child(which);
    }
    QCoreApplication app(argc, argv);
    ProcessExitTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_process_exit.moc"
