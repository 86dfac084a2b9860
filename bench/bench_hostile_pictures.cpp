// Resident memory and the longest stall of the GUI thread while the inbox
// shows 50 rows of hostile pictures: the real main window against the
// scripted server, the inbox empty until it has settled, then 50 rows whose
// visitor pictures are, by row: a 5600x5600 PNG of a few kilobytes, a
// 4096x4096 PNG (the pixel limit), 300 MB with a Content-Length, 300 MB
// chunked, a download that stalls after 10 bytes, a redirect loop, a
// redirect to ftp:, markup, an ordinary portrait, and another stall. The
// pictures come from a host of their own (the site), the API from another.
// A 5 ms timer on the GUI thread measures the longest gap between its ticks
// from the moment the rows are asked for until every picture has arrived or
// failed (the stalls end at the client's time-out since the last byte).
// Usage: bench_hostile_pictures

#include "app/api/mobile_api_client.h"
#include "app/main_window/main_window.h"
#include "app/pages/conversations/conversations_page.h"
#include "app/state/app_state.h"
#include "app/widgets/common/picture_loader.h"
#include "bench_application.h"
#include "bench_login.h"
#include "chat_bench_data.h"
#include "support/pictures.h"
#include "support/screenshots.h"
#include "support/scripted_server.h"
#include "support/stdout_capture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <map>
#include <string>

using chat_bench::bytes;

namespace {

constexpr int ROWS = 50;
constexpr int KINDS = 10;
constexpr int TICK_MS = 5;

const char* const KIND_NAMES[KINDS] = {
    "5600x5600 PNG", "4096x4096 PNG",   "300 MB announced", "300 MB chunked", "stall",
    "redirect loop", "redirect to ftp", "markup",           "portrait",       "stall"};

// Resident and peak resident set, in MiB, from the kernel's status lines.
std::pair<double, double> resident_and_peak() {
    std::ifstream status("/proc/self/status");
    std::string line;
    double rss = 0;
    double peak = 0;
    while (std::getline(status, line)) {
        const auto kib = [&line] { return std::stod(line.substr(line.find(':') + 1)) / 1024.0; };
        if (line.rfind("VmRSS:", 0) == 0) {
            rss = kib();
        } else if (line.rfind("VmHWM:", 0) == 0) {
            peak = kib();
        }
    }
    return {rss, peak};
}

// The peak resident set starts again from what is resident now.
void reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// An inbox row whose avatar is picture `id`.
QJsonObject row(int id) {
    QJsonObject r = chat_bench::inbox_row(id + 1);
    r.insert(QStringLiteral("visitor_avatar"), QStringLiteral("/pictures/%1.png").arg(id));
    return r;
}

// The reply for picture `id`; stalls last past the client's time-out.
ScriptedReply picture(int id, const std::vector<QByteArray>& bodies, int stall_ms) {
    ScriptedReply r;
    r.content_type = "image/png";
    switch (id % KINDS) {
    case 0:
    case 1:
    case 8:
        r.body = bodies[id % KINDS];
        return r;
    case 2:
    case 3:
        r.body = bodies[8];
        r.repeat_to = 300 * 1024 * 1024;
        r.chunked = id % KINDS == 3;
        return r;
    case 4:
    case 9:
        r = ScriptedReply::stall(bodies[8], 10, stall_ms);
        r.content_type = "image/png";
        return r;
    case 5:
        return ScriptedReply::redirect(QStringLiteral("/pictures/%1.png").arg(id));
    case 6:
        return ScriptedReply::redirect(QStringLiteral("ftp://127.0.0.1/%1.png").arg(id));
    default:
        r.body = "<html><body>not a picture</body></html>";
        r.content_type = "text/html";
        return r;
    }
}

// The longest gap between the ticks of a timer on the GUI thread.
class StallMeter : public QObject {
public:
    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(TICK_MS);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const double gap = double(clock_.nsecsElapsed()) / 1e6;
            clock_.restart();
            longest_ = std::max(longest_, gap);
            over_50_ += gap > 50 ? 1 : 0;
        });
        clock_.start();
        timer_.start();
    }
    double longest() const { return longest_; }
    int over_50() const { return over_50_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double longest_ = 0;
    int over_50_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    BenchApplication bench(argc, argv);
    QApplication& app = bench.app();

    std::vector<QByteArray> bodies(KINDS);
    bodies[0] = solid_png(Qt::gray, {5600, 5600}, QImage::Format_Grayscale8);
    bodies[1] = solid_png(QColor("#0EA5E9"), {4096, 4096});
    bodies[8] = portrait_png(QColor("#F97316"));
    malloc_trim(0);

    AppConfig config;
    const int stall_ms = (config.request_timeout_seconds + 1) * 1000;
    ScriptedServer site;
    site.set_handler([&](const RecordedRequest& r) -> std::optional<ScriptedReply> {
        bool ok = false;
        const int id = r.path.section('/', 2, 2).section('.', 0, 0).toInt(&ok);
        if (r.path.startsWith(QStringLiteral("/pictures/")) && ok) {
            return picture(id, bodies, stall_ms);
        }
        return std::nullopt;
    });

    std::atomic<bool> hostile{false};
    QJsonArray rows;
    for (int id = 0; id < ROWS; ++id) {
        rows.append(row(id));
    }
    const QByteArray inbox =
        bytes({{"ok", true}, {"conversations", rows}, {"now", "2025-05-15 10:00:00"}});
    const QByteArray empty =
        bytes({{"ok", true}, {"conversations", QJsonArray()}, {"now", "2025-05-15 10:00:00"}});
    ScriptedServer api_server;
    api_server.set_handler([&](const RecordedRequest& r) -> std::optional<ScriptedReply> {
        const QString action = r.action();
        if (action == QLatin1String("conversations")) {
            return ScriptedReply::json(hostile ? inbox : empty);
        }
        if (action == QLatin1String("badge")) {
            return ScriptedReply::json(R"({"ok":true,"unread":3})");
        }
        return ScriptedReply::json(R"({"ok":true})");
    });

    config.api_base_url = api_server.api_url();
    config.site_base_url = site.origin() + "/";
    MobileApiClient api(config, BENCH_TOKEN);
    AppState state;
    state.apply_login(bench_login());
    StdoutCapture quiet; // the inbox prints the first record of every reply
    MainWindow window(api, state, nullptr, false, config);
    window.show();
    spin_event_loop(3000); // the empty inbox loads, the badge reconciles, fonts settle
    malloc_trim(0);
    const double before = resident_and_peak().first;
    reset_peak();

    PictureLoader* loader = PictureLoader::instance();
    std::map<PictureLoader::Failure, int> failures;
    int ready = 0;
    int failed = 0;
    int portraits = 0;
    double last_portrait_s = 0;
    QElapsedTimer since_rows;
    QObject::connect(loader, &PictureLoader::picture_ready, &app,
                     [&](const QString& address, QSize, const QPixmap&) {
                         ++ready;
                         if (address.endsWith(QStringLiteral("8.png"))) {
                             ++portraits;
                             last_portrait_s = double(since_rows.elapsed()) / 1000.0;
                         }
                     });
    QObject::connect(loader, &PictureLoader::picture_failed, &app,
                     [&](const QString&, PictureLoader::Failure failure) {
                         ++failures[failure];
                         ++failed;
                     });

    StallMeter stalls;
    since_rows.start();
    hostile = true;
    auto* inbox_page =
        qobject_cast<ConversationsPage*>(window.page(QStringLiteral("conversations")));
    inbox_page->refresh();
    // Until every picture has arrived or failed; the stalls take two rounds
    // of the time-out, as the host has six connections.
    const int limit_ms = 3 * (config.request_timeout_seconds + 5) * 1000;
    while (since_rows.elapsed() < limit_ms &&
           (ready + failed < ROWS || loader->pending_count() > 0)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    const double settled_s = double(since_rows.elapsed()) / 1000.0;
    spin_event_loop(1000);
    const auto [after, peak] = resident_and_peak();
    malloc_trim(0);
    const double trimmed = resident_and_peak().first;

    std::fprintf(stderr, "hostile pictures: %d rows, %d picture requests, all settled in %.1f s\n",
                 ROWS, site.request_count(), settled_s);
    std::fprintf(stderr, "  kinds by row (id mod 10):");
    for (const char* kind : KIND_NAMES) {
        std::fprintf(stderr, " %s;", kind);
    }
    std::fprintf(stderr, "\n  shown: %d (portraits %d of %d, the last after %.1f s)\n", ready,
                 portraits, ROWS / KINDS, last_portrait_s);
    const QMetaEnum names = QMetaEnum::fromType<PictureLoader::Failure>();
    std::fprintf(stderr, "  failed:");
    for (const auto& [failure, count] : failures) {
        std::fprintf(stderr, " %s %d;", names.valueToKey(int(failure)), count);
    }
    std::fprintf(stderr, "\n  cache: %d pictures, %.1f KiB\n", loader->cache_count(),
                 double(loader->cache_bytes()) / 1024.0);
    std::fprintf(stderr,
                 "  resident: %.1f MB before the rows, %.1f MB after all loads (%.1f MB after "
                 "trim), peak %.1f MB  (target <= 100 MB)\n",
                 before, after, trimmed, peak);
    std::fprintf(stderr,
                 "  GUI thread: longest gap between %d ms ticks %.1f ms, %d gaps over 50 ms  "
                 "(target: none over 50 ms)\n",
                 TICK_MS, stalls.longest(), stalls.over_50());
    window.hide();
    return after <= 100 && stalls.over_50() == 0 ? 0 : 1;
}
