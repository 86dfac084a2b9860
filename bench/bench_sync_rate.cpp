// How often the sync loop asks the server, and how soon a posted message
// reaches messages_received, against a loopback scripted server:
//   1. the server answers at once with nothing new (requests per minute);
//   2. the server holds every request for the wait it was asked for
//      (requests per minute at a short wait, and the cycle overhead that
//      gives the rate at the 25 s wait);
//   3. a message posted while a long-poll is pending (latency to the signal).
// Usage: bench_sync_rate [idle seconds] [held wait seconds] [held seconds] [posts]

#include "app/api/mobile_api_client.h"
#include "app/sync_service/sync_service.h"
#include "support/isolation.h"
#include "support/scripted_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Loop {
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    std::unique_ptr<SyncService> service;

    Loop(const ScriptedServer& server, int wait_seconds) {
        config.api_base_url = server.api_url();
        api = std::make_unique<MobileApiClient>(config, QStringLiteral("bench-token"));
        service = std::make_unique<SyncService>(*api, wait_seconds, std::vector<double>{}, config);
    }
};

void run_for(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

// Requests per minute over `seconds`, counted between the first and the last
// request the server saw.
double per_minute(const ScriptedServer& server, Clock::time_point first, Clock::time_point last) {
    const int n = server.request_count();
    const double minutes = std::chrono::duration<double>(last - first).count() / 60.0;
    return n > 1 && minutes > 0 ? (n - 1) / minutes : 0.0;
}

void idle_rate(int seconds) {
    // Declared before the server: its threads use them until it is gone.
    std::mutex m;
    Clock::time_point first, last;
    ScriptedServer server;
    server.set_handler([&](const RecordedRequest&) -> std::optional<ScriptedReply> {
        std::lock_guard lock(m);
        last = Clock::now();
        if (first == Clock::time_point()) {
            first = last;
        }
        return ScriptedReply::json(R"({"ok":true,"messages":[],"last_message_id":100})");
    });
    Loop loop(server, 25);
    loop.service->start(QString(), 100);
    run_for(seconds * 1000);
    loop.service->stop();
    std::lock_guard lock(m);
    std::printf("idle, immediate empty replies: %d requests in %.1f s -> %.1f requests/min "
                "(target <= 60)\n",
                server.request_count(), std::chrono::duration<double>(last - first).count(),
                per_minute(server, first, last));
}

void held_rate(int wait_seconds, int seconds) {
    std::mutex m;
    Clock::time_point first, last;
    ScriptedServer server;
    server.set_handler([&](const RecordedRequest& r) -> std::optional<ScriptedReply> {
        {
            std::lock_guard lock(m);
            last = Clock::now();
            if (first == Clock::time_point()) {
                first = last;
            }
        }
        ScriptedReply reply = ScriptedReply::json(R"({"ok":true,"messages":[]})");
        reply.delay_ms = r.query_value(QStringLiteral("wait")).toInt() * 1000;
        return reply;
    });
    Loop loop(server, wait_seconds);
    loop.service->start(QString(), 100);
    run_for(seconds * 1000);
    loop.service->stop();
    std::lock_guard lock(m);
    const int n = server.request_count();
    const double span = std::chrono::duration<double>(last - first).count();
    const double cycle = n > 1 ? span / (n - 1) : 0.0;
    const double overhead = cycle - wait_seconds;
    std::printf("held for the wait (%d s): %d requests in %.1f s -> %.2f requests/min; "
                "cycle %.3f s = wait + %.1f ms\n",
                wait_seconds, n, span, per_minute(server, first, last), cycle, overhead * 1000);
    std::printf("  extrapolated to the 25 s wait: %.3f requests/min (target <= 2.4)\n",
                60.0 / (25.0 + overhead));
}

void post_latency(int posts) {
    std::mutex m;
    std::condition_variable posted_cv;
    qint64 next_id = 1000;
    bool posted = false;
    bool holding = false;
    Clock::time_point posted_at;
    ScriptedServer server;
    // The handler runs under the server's own lock, so while it holds a
    // request this side must not ask the server anything.
    server.set_handler([&](const RecordedRequest& r) -> std::optional<ScriptedReply> {
        const qint64 cursor = r.query_value(QStringLiteral("last_message_id")).toLongLong();
        std::unique_lock lock(m);
        const int wait = r.query_value(QStringLiteral("wait")).toInt();
        holding = true;
        posted_cv.wait_for(lock, std::chrono::seconds(wait), [&] { return posted; });
        holding = false;
        if (posted && next_id > cursor) {
            posted = false;
            return ScriptedReply::json(
                QStringLiteral(R"({"ok":true,"messages":[{"id":%1,)"
                               R"("conversation_id":7}],"last_message_id":%1})")
                    .arg(next_id)
                    .toUtf8());
        }
        return ScriptedReply::json(R"({"ok":true,"messages":[]})");
    });
    Loop loop(server, 25);
    std::vector<double> ms;
    QObject::connect(
        loop.service.get(), &SyncService::messages_received, loop.service.get(),
        [&](const QJsonArray&) {
            std::lock_guard lock(m);
            ms.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - posted_at).count());
        });
    loop.service->start(QString(), 999);
    for (int i = 0; i < posts; ++i) {
        // Post while the long-poll is held, as a visitor's message would arrive.
        const auto held = [&] {
            std::lock_guard lock(m);
            return holding;
        };
        QElapsedTimer t;
        t.start();
        while (!held() && t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        run_for(50);
        const size_t seen = ms.size();
        {
            std::lock_guard lock(m);
            ++next_id;
            posted = true;
            posted_at = Clock::now();
        }
        posted_cv.notify_all();
        t.restart();
        while (ms.size() == seen && t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    loop.service->stop();
    {
        // Release a request the server may still hold.
        std::lock_guard lock(m);
        posted = true;
    }
    posted_cv.notify_all();
    if (ms.empty()) {
        std::printf("post to messages_received: no message arrived\n");
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("post to messages_received over %zu posts: median %.2f ms, p95 %.2f ms, "
                "max %.2f ms (target <= 100)\n",
                ms.size(), ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)],
                ms.back());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VarzanoBench"));
    QCoreApplication::setApplicationName(QStringLiteral("sync"));
    IsolatedEnvironment env;
    const auto arg = [&](int i, int fallback) {
        return argc > i ? std::max(1, std::atoi(argv[i])) : fallback;
    };
    idle_rate(arg(1, 30));
    held_rate(arg(2, 3), arg(3, 30));
    post_latency(arg(4, 50));
    return 0;
}
