// Time from process start to the first window shown, over repeated runs.
// The parent starts this same program with --child; the child runs the real
// start-up and reports on standard error when its first window is shown.

#include "app/application/startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Installed on the application object, so it sees events before the widgets they are meant for.
// The first Show of a top-level window reports and ends the child at once.
class FirstShowProbe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* w = qobject_cast<QWidget*>(watched);
            // Child widgets receive Show events too; only a window counts.
            if (w != nullptr && w->isWindow()) {
                std::fputs("first-window-shown\n", stderr);
                std::fflush(stderr);
                // Leaves without destructors or exit handlers, so shutdown work is skipped; stdio
                // is not flushed either, hence the explicit flush above.
                _exit(0);
            }
        }
        return false;
    }
};

int child(int argc, char** argv) {
    // Static, so the lambda can use it without a capture and it outlives the application object.
    static FirstShowProbe probe;
    return run_application(argc, argv, [](QApplication& app) { app.installEventFilter(&probe); });
}

int parent(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KESTROVA_DEMO_MODE", "1");
        if (!env.contains("QT_QPA_PLATFORM")) {
            env.insert("QT_QPA_PLATFORM", "offscreen");
        }
        p.setProcessEnvironment(env);
        QElapsedTimer timer;
        // Started just before the launch, so creating the process and loading the program are
        // counted.
        timer.start();
        p.start(QCoreApplication::applicationFilePath(), {"--child"});
        QByteArray err;
        // The wait fails after 10 s without data or when the child ends. Output is accumulated, so
        // a marker split between two reads is still found.
        while (!err.contains("first-window-shown") && p.waitForReadyRead(10000)) {
            err += p.readAllStandardError();
            p.readAllStandardOutput();
        }
        // The child exits right after its marker, so the last wait can end with that text still
        // unread.
        err += p.readAllStandardError();
        const double elapsed = timer.nsecsElapsed() / 1e6;
        p.waitForFinished(5000);
        if (!err.contains("first-window-shown")) {
            std::fprintf(stderr, "run %d: no window shown\n%s\n", i, err.constData());
            // One failed run ends the whole benchmark, after showing what the child wrote.
            return 1;
        }
        ms.push_back(elapsed);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("start-up to first window: runs=%d median=%.1f ms min=%.1f ms max=%.1f ms\n", runs,
                ms[ms.size() / 2], ms.front(), ms.back());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Decided before any application object exists, because the child's start-up makes its own and
    // a process may have only one.
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        return child(argc, argv);
    }
    return parent(argc, argv);
}
