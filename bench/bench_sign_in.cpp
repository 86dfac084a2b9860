// Sign-in to a painted inbox, and what the signed-in client holds in memory.
// The parent serves the mobile API from a scripted server and starts this
// same program with --client: the real start-up (splash, then the sign-in
// window, as no stored token can be read) signs in, and the child reports
// when the inbox has painted its rows: the time from the sign-in click, the
// CPU time the process spent meanwhile, when the main window was shown, and
// the resident memory once the window has settled. --bare is a plain Qt
// window with the application font for comparison.
// Usage: bench_sign_in [runs]

#include "app/application/startup.h"
#include "app/pages/login/login_window.h"
#include "chat_bench_data.h"
#include "support/scripted_server.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using chat_bench::bytes;

namespace {

// Plays three roles in one executable, chosen by the first argument. The parent serves canned
// replies and starts the children one after another; each child measures itself, prints a single
// result line and exits, and the parent parses those lines into medians. In the client child an
// application-wide event filter does the work: it submits the sign-in window, then notes when the
// main window shows and when a filled list is first painted.
constexpr int INBOX_ROWS = 50;
// Long enough for the badge reconciliation, the pictures and the fonts.
constexpr int SETTLE_MS = 1500;

// Covers all threads since the process began, so callers subtract cpu_start_ms_ to get the share
// after the click.
double cpu_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The first two fields of statm are total and resident size, counted in pages: 25600 resident
// pages of 4096 bytes are 100 MB. An unreadable file leaves 0.
double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The word "result" and the space after it are what run_child searches for, so change both
// together. _exit skips destructors and exit handlers and flushes nothing, hence the flush before
// it.
[[noreturn]] void report(const QByteArray& line) {
    std::fprintf(stderr, "result %s\n", line.constData());
    std::fflush(stderr);
    _exit(0);
}

// Drives the sign-in window once it shows and watches for the inbox's
// first paint with rows.
class SignInProbe : public QObject {
protected:
    // Installed on the application, so it sees the events of all its main-thread objects. It
    // returns false throughout, so events go on to their receivers. The checks on clock_ and
    // painted_ms_ ignore paints before the click and after the first match.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            shown(watched);
        } else if (event->type() == QEvent::Paint && clock_.isValid() && painted_ms_ < 0) {
            // A list view's paint events go to its viewport, so the view is the parent of the
            // watched object. A missing parent or another class gives null.
            auto* list = qobject_cast<QListView*>(watched->parent());
            if (list != nullptr && list->viewport() == watched && list->model() != nullptr &&
                list->model()->rowCount() > 0 && list->window()->inherits("MainWindow")) {
                // Taken as the paint event arrives, before the list handles it.
                painted_ms_ = double(clock_.nsecsElapsed()) / 1e6;
                painted_cpu_ms_ = cpu_ms() - cpu_start_ms_;
                // The times are fixed by now; the delay only lets memory settle before it is read.
                QTimer::singleShot(SETTLE_MS, this, [this] {
                    report(QByteArray("painted_ms=") + QByteArray::number(painted_ms_, 'f', 1) +
                           " cpu_ms=" + QByteArray::number(painted_cpu_ms_, 'f', 1) +
                           " window_ms=" + QByteArray::number(window_ms_, 'f', 1) +
                           " window_cpu_ms=" + QByteArray::number(window_cpu_ms_, 'f', 1) +
                           " rss_mb=" + QByteArray::number(resident_mb(), 'f', 1));
                });
            }
        }
        return false;
    }

private:
    // Acts on two windows: the sign-in window is filled in and submitted, and the main window's
    // first show after that is timed.
    void shown(QObject* watched) {
        if (auto* login = qobject_cast<LoginWindow*>(watched); login != nullptr) {
            for (QLineEdit* edit : login->findChildren<QLineEdit*>()) {
                if (edit->echoMode() == QLineEdit::Password) {
                    edit->setText(QStringLiteral("bench-password"));
                }
            }
            // The zero timer lets the handling of the show event finish before submitting. The
            // clock starts right before submit, so start-up and splash are not in the figures.
            // With login as the context, the call is dropped if the window is gone by then.
            QTimer::singleShot(0, login, [this, login] {
                cpu_start_ms_ = cpu_ms();
                clock_.start();
                login->submit();
            });
        } else if (watched->inherits("MainWindow") && clock_.isValid() && window_ms_ < 0) {
            window_ms_ = double(clock_.nsecsElapsed()) / 1e6;
            window_cpu_ms_ = cpu_ms() - cpu_start_ms_;
        }
    }

    QElapsedTimer clock_;
    double cpu_start_ms_ = 0;
    // Negative means not seen yet, which is how the filter keeps only the first show; painted_ms_
    // works the same way.
    double window_ms_ = -1;
    double window_cpu_ms_ = 0;
    double painted_ms_ = -1;
    double painted_cpu_ms_ = 0;
};

// Being static, the probe can be used by a lambda without captures, and it lives as long as
// run_application needs it.
int client(int argc, char** argv) {
    static SignInProbe probe;
    return run_application(argc, argv, [](QApplication& app) { app.installEventFilter(&probe); });
}

// Uses the same font loading and settling time as the client, so the difference in memory is what
// the client adds.
int bare(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    load_application_font(app);
    QMainWindow window;
    window.resize(1600, 1000);
    auto* text = new QLabel(QStringLiteral("صندوق گفتگوها — Inbox"), &window);
    window.setCentralWidget(text);
    window.show();
    QTimer::singleShot(SETTLE_MS, &app,
                       [] { report("rss_mb=" + QByteArray::number(resident_mb(), 'f', 1)); });
    return app.exec();
}

// The rows must not be empty, since the probe waits for a list that has some. Calls without a
// script of their own get a bare ok from the fallback.
void serve(ScriptedServer& server) {
    QJsonArray rows;
    for (int id = 1; id <= INBOX_ROWS; ++id) {
        rows.append(chat_bench::inbox_row(id));
    }
    server.script("ping", ScriptedReply::json(R"({"ok":true})"));
    server.script("login", ScriptedReply::json(
                               bytes({{"ok", true},
                                      {"token", "bench-token"},
                                      {"expires_in", 3600},
                                      {"user", QJsonObject{{"id", 2},
                                                           {"name", "Sara Karimi"},
                                                           {"email", "sara@varzano.test"},
                                                           {"status", "online"}}},
                                      {"workspace", QJsonObject{{"id", 1}, {"name", "Varzano"}}},
                                      {"total_unread", 17}})));
    server.script("conversations",
                  ScriptedReply::json(bytes(
                      {{"ok", true}, {"conversations", rows}, {"now", "2025-05-15 10:00:00"}})));
    server.script("badge", ScriptedReply::json(R"({"ok":true,"open":50,"unread":17})"));
    server.set_fallback(ScriptedReply::json(R"({"ok":true})"));
}

// The figures of one child run as name → value.
std::vector<std::pair<std::string, double>> run_child(const QString& mode, const QString& api) {
    // A fresh home for each child, removed on return, so nothing saved by one run reaches the
    // next.
    QTemporaryDir home;
    QDir(home.path()).mkdir("run");
    // A runtime directory must be open to its owner alone, and Qt warns about other permissions.
    QFile::setPermissions(home.path() + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", home.path() + "/run");
    // No Secret Service: the stored token cannot be read, so the client asks to sign in.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path() + "/no-bus");
    env.insert("KESTROVA_API_BASE_URL", api);
    env.insert("KESTROVA_DEMO_MODE", "0");
    env.insert("KESTROVA_SYNC_ENABLED", "0");
    // A platform chosen by the caller is kept, so the benchmark can also run on a real display.
    if (!env.contains("QT_QPA_PLATFORM")) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    QProcess p;
    p.setProcessEnvironment(env);
    // The result arrives on standard error, mixed here with whatever else the child prints, so the
    // line has to be searched for.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {mode});
    // Waits 30 s at most. A child still running then has usually given no result line, so the
    // figures come back empty, and the QProcess destructor kills it.
    p.waitForFinished(30000);
    const QByteArray err = p.readAll();
    std::vector<std::pair<std::string, double>> figures;
    const qsizetype at = err.indexOf("result ");
    if (at < 0) {
        std::fprintf(stderr, "%s: no result\n%s\n", qPrintable(mode), err.constData());
        return figures;
    }
    // Cuts from after the 7 characters of the marker up to the line end: for "result rss_mb=41.5"
    // at position 0 the newline is at 18, so 18 - 0 - 7 = 11 characters remain.
    const QByteArray line = err.mid(at + 7, err.indexOf('\n', at) - at - 7);
    for (const QByteArray& field : line.split(' ')) {
        const QList<QByteArray> pair = field.split('=');
        if (pair.size() == 2) {
            figures.emplace_back(pair[0].toStdString(), pair[1].toDouble());
        }
    }
    return figures;
}

// Empty input gives 0. An even count takes the upper of the two middle values: index 3 of 6.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Client and bare runs alternate, so a change in the machine's load touches both. One child
// without figures ends the whole benchmark with exit code 1.
int parent(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    ScriptedServer server;
    serve(server);
    std::map<std::string, std::vector<double>> client_figures;
    std::vector<double> bare_rss;
    for (int i = 0; i < runs; ++i) {
        const auto client_run = run_child("--client", server.api_url());
        const auto bare_run = run_child("--bare", server.api_url());
        if (client_run.empty() || bare_run.empty()) {
            return 1;
        }
        for (const auto& [name, value] : client_run) {
            client_figures[name].push_back(value);
        }
        // The bare child reports rss_mb alone, so the first figure is the one wanted.
        bare_rss.push_back(bare_run.front().second);
    }
    // min_element and max_element need at least one sample; runs is at least 1 and the client's
    // result line includes painted_ms.
    std::printf(
        "sign-in to painted inbox (%d rows): runs=%d median=%.1f ms (min %.1f, max "
        "%.1f), process CPU %.1f ms; main window shown at %.1f ms (CPU %.1f ms)\n",
        INBOX_ROWS, runs, median(client_figures["painted_ms"]),
        *std::min_element(client_figures["painted_ms"].begin(), client_figures["painted_ms"].end()),
        *std::max_element(client_figures["painted_ms"].begin(), client_figures["painted_ms"].end()),
        median(client_figures["cpu_ms"]), median(client_figures["window_ms"]),
        median(client_figures["window_cpu_ms"]));
    std::printf("resident memory after %d ms: signed-in client %.1f MB, bare window with the "
                "same font %.1f MB\n",
                SETTLE_MS, median(client_figures["rss_mb"]), median(bare_rss));
    return 0;
}

} // namespace

// The mode is checked before any application object exists, because each role creates its own
// kind. Any other first argument is read by parent as the number of runs.
int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--client") == 0) {
        return client(argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) {
        return bare(argc, argv);
    }
    return parent(argc, argv);
}
