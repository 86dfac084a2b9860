// How often the sync loop asks the server, and how soon a posted message
// reaches messages_received, against a loopback scripted server and then,
// when it is built, the development server (dev/mock-service):
//   1. the server answers at once with nothing new (requests per minute);
//   2. the server holds every request for the wait it was asked for
//      (requests per minute at the given wait, and the cycle overhead that
//      gives the rate at the 25 s wait);
//   3. a message posted while a long-poll is pending (latency to the signal;
//      on the development server measured from the start of the `send` call).
// Usage: bench_sync_rate [idle seconds] [held wait seconds] [held seconds] [posts]
// VARZANO_MOCK_SERVICE names the development server's executable when it is
// not beside this one.

#include "app/api/mobile_api_client.h"
#include "app/readers/json_values.h"
#include "app/sync_service/sync_service.h"
#include "support/isolation.h"
#include "support/scripted_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Ties one client and one sync service to the scripted server. The service is built on `*api`, so
// the client has to exist first; as the later member, the service is also destroyed first, while
// its client is still there.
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

// Waits by delivering events instead of sleeping, because the service's replies and signals arrive
// through this thread's event loop. The time is checked between rounds, so the call can overrun
// `ms` by as long as the last round takes.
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
    // n requests enclose n - 1 intervals, so the first request is not counted: 31 requests whose
    // first and last are 30 s apart give 30 / 0.5 = 60 per minute. With a single request there is
    // no interval and the rate is 0.
    const int n = server.request_count();
    const double minutes = std::chrono::duration<double>(last - first).count() / 60.0;
    return n > 1 && minutes > 0 ? (n - 1) / minutes : 0.0;
}

void idle_rate(int seconds) {
    // Declared before the server: its threads use them until it is gone.
    std::mutex m;
    // A default time_point stands for "no request yet". The handler writes both values on a server
    // thread and the figures are read on this one, hence the mutex.
    Clock::time_point first, last;
    ScriptedServer server;
    server.set_handler([&](const RecordedRequest&) -> std::optional<ScriptedReply> {
        std::lock_guard lock(m);
        last = Clock::now();
        if (first == Clock::time_point()) {
            first = last;
        }
        // The reply repeats the cursor 100 that the service is started with, so the cursor stays
        // put and each following request is again one with nothing new.
        return ScriptedReply::json(R"({"ok":true,"messages":[],"last_message_id":100})");
    });
    // Constructed after the server and so destroyed before it; the client is gone by the time the
    // server shuts down.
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
            // The lock covers the two timestamps and ends before the reply is built.
            std::lock_guard lock(m);
            last = Clock::now();
            if (first == Clock::time_point()) {
                first = last;
            }
        }
        ScriptedReply reply = ScriptedReply::json(R"({"ok":true,"messages":[]})");
        // The server delays by the wait named in the request itself, in milliseconds: wait=3
        // becomes 3000. The measured cycle therefore contains the wait the service really sent.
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
    // The mean distance between requests; what exceeds the wait is the cost of the cycle itself.
    // 11 requests over 30.2 s give a cycle of 3.02 s, and with a wait of 3 s an overhead of 20 ms.
    const double cycle = n > 1 ? span / (n - 1) : 0.0;
    const double overhead = cycle - wait_seconds;
    std::printf("held for the wait (%d s): %d requests in %.1f s -> %.2f requests/min; "
                "cycle %.3f s = wait + %.1f ms\n",
                wait_seconds, n, span, per_minute(server, first, last), cycle, overhead * 1000);
    // Assumes that the overhead does not depend on the length of the wait. An overhead of 20 ms
    // gives 60 / 25.02 = 2.398 requests per minute; with no overhead at all the rate would be
    // exactly 2.4.
    std::printf("  extrapolated to the 25 s wait: %.3f requests/min (target <= 2.4)\n",
                60.0 / (25.0 + overhead));
}

// Plays the visitor on this thread and the long-polling server in the handler. `posted`,
// `holding`, `next_id` and `posted_at` pass between the two under `m`, and `posted_cv` wakes the
// handler when a message is posted.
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
        // Set under the lock, which is given up again only inside wait_for. When the other side
        // reads `holding` as true, the handler is therefore already waiting and can be woken.
        holding = true;
        // The predicate is tested before sleeping and after each wake-up, so a post made just
        // before the wait is not missed and a spurious wake-up does not end it.
        posted_cv.wait_for(lock, std::chrono::seconds(wait), [&] { return posted; });
        holding = false;
        // Taking the flag down hands out each post once. The first post has id 1001 against a
        // starting cursor of 999; a request that times out without a post falls through to the
        // empty reply.
        if (posted && next_id > cursor) {
            posted = false;
            // Both %1 markers are filled by the one arg() call, so the message id and the new
            // cursor are the same number.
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
            // `posted_at` is shared with the posting code below, which writes it under the same
            // mutex. The service is the context object, so the slot runs in the thread the service
            // lives in.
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
        // Gives up after 5 s, so that a service which has stopped polling cannot hang the
        // benchmark.
        while (!held() && t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Another 50 ms of events lets work left over from the previous message finish before the
        // clock starts.
        run_for(50);
        // Arrival is recognised by the sample count growing past this value, so it has to be read
        // before the post.
        const size_t seen = ms.size();
        {
            // Id, flag and start time change under one lock, so a handler that wakes sees all
            // three together. The time is taken before the notify, which makes the wake-up part of
            // the latency.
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
        // The flag must be true as well as the condition notified: with a false predicate wait_for
        // would go back to sleep, and the handler could sit out the rest of its 25 s wait while
        // the server is being torn down.
        posted = true;
    }
    posted_cv.notify_all();
    if (ms.empty()) {
        std::printf("post to messages_received: no message arrived\n");
        return;
    }
    // The percentiles are plain indexes into the sorted samples. With 50 samples the median is
    // index 25, the p95 index 50 * 95 / 100 = 47 and the maximum index 49; with one sample all
    // three are index 0.
    std::sort(ms.begin(), ms.end());
    std::printf("post to messages_received over %zu posts: median %.2f ms, p95 %.2f ms, "
                "max %.2f ms (target <= 100)\n",
                ms.size(), ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)],
                ms.back());
}

// ---- the development server ----

struct DevServer {
    QProcess process;
    QString api_base;

    // Starts the server and learns its address from the line it prints, since the port is not
    // fixed here. Returns false when there is no executable, when it does not start within 10 s,
    // or when its output ends or pauses for 10 s before that line is complete.
    bool start(const QStringList& extra) {
        QString program = qEnvironmentVariable("VARZANO_MOCK_SERVICE");
        if (program.isEmpty()) {
            program = QCoreApplication::applicationDirPath() + QStringLiteral("/mock-service");
        }
        if (!QFileInfo(program).isExecutable()) {
            return false;
        }
        // Errors go straight to this program's stderr, while stdout stays on the pipe, where the
        // address is read.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                           QStringLiteral("--quiet")} +
                                   extra);
        if (!process.waitForStarted(10000)) {
            return false;
        }
        QByteArray out;
        const QByteArray marker = "API base: ";
        // Output can arrive in pieces, so the marker alone is not enough: reading goes on until a
        // line end follows it, or half an address could be taken. The marker is tested first,
        // which keeps indexOf from giving -1 in the second test.
        while (!out.contains(marker) || !out.mid(out.indexOf(marker)).contains('\n')) {
            if (!process.waitForReadyRead(10000)) {
                return false;
            }
            out += process.readAllStandardOutput();
        }
        const QByteArray line = out.mid(out.indexOf(marker) + marker.size());
        api_base = QString::fromUtf8(line.left(line.indexOf('\n'))).trimmed();
        return true;
    }
    ~DevServer() {
        process.terminate();
        // Asks politely first and kills after 5 s. The second wait lets the killed process be
        // collected before the QProcess member is destroyed.
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

// The counterpart of Loop for the development server. Its `sync` action needs a signed-in
// operator, so the login comes before the service is made.
struct DevLoop {
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    std::unique_ptr<SyncService> service;
    QString scope;

    DevLoop(const DevServer& server, int wait_seconds) {
        config.api_base_url = server.api_base;
        api = std::make_unique<MobileApiClient>(config);
        const QJsonObject login =
            api->login(QStringLiteral("sara@varzano.test"), QStringLiteral("varzano-dev"));
        // Workspace id and user id joined by a slash, for example 1/4; dev_post_latency starts the
        // service with it.
        scope = QStringLiteral("%1/%2")
                    .arg(safe_int(login.value("workspace").toObject().value("id")))
                    .arg(safe_int(login.value("user").toObject().value("id")));
        service = std::make_unique<SyncService>(*api, wait_seconds, std::vector<double>{}, config);
    }
};

// Runs the loop for `ms` and reports requests per minute between the first
// and the last request it sent (sampled every few milliseconds).
struct RequestRate {
    int requests = 0;
    double span_seconds = 0;
    double per_minute() const {
        return requests > 1 && span_seconds > 0 ? (requests - 1) / (span_seconds / 60.0) : 0.0;
    }
};

// Watches the service's own counter, as the development server's request count is not at hand.
// Requests sent before the call are left out through `start_count`.
RequestRate observe_requests(const SyncService& service, int ms) {
    QElapsedTimer t;
    t.start();
    qint64 seen = service.request_count();
    const qint64 start_count = seen;
    qint64 first = -1, last = -1;
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 2);
        // Requests that fall between two samples are all counted but share one timestamp, so the
        // span is only as exact as the sampling.
        if (service.request_count() != seen) {
            seen = service.request_count();
            last = t.nsecsElapsed();
            if (first < 0) {
                first = last;
            }
        }
    }
    // The times are nanoseconds, hence the 1e9. With no request seen `first` is still -1 and the
    // span is given as 0.
    return {int(seen - start_count), first < 0 ? 0.0 : (last - first) / 1e9};
}

void dev_idle_rate(int seconds) {
    DevServer server;
    if (!server.start({QStringLiteral("--max-wait"), QStringLiteral("0")})) {
        std::printf("development server: not available, skipped\n");
        return;
    }
    DevLoop loop(server, 25);
    // A cursor past every message: the server has nothing new to say.
    loop.service->start(QString(), 1000000000);
    const RequestRate r = observe_requests(*loop.service, seconds * 1000);
    loop.service->stop();
    std::printf("development server, answering at once (--max-wait 0): %d requests in %.1f s -> "
                "%.1f requests/min (target <= 60)\n",
                r.requests, r.span_seconds, r.per_minute());
}

void dev_held_rate(int wait_seconds, int seconds) {
    DevServer server;
    if (!server.start({})) {
        // Quiet on purpose here: main runs dev_idle_rate first, and that has already reported the
        // server as not available.
        return;
    }
    DevLoop loop(server, wait_seconds);
    loop.service->start(QString(), 1000000000);
    const RequestRate r = observe_requests(*loop.service, seconds * 1000);
    loop.service->stop();
    const double cycle = r.requests > 1 ? r.span_seconds / (r.requests - 1) : 0.0;
    const double overhead = cycle - wait_seconds;
    std::printf("development server, holding for the wait (%d s): %d requests in %.1f s -> "
                "%.2f requests/min; cycle %.3f s = wait + %.1f ms\n",
                wait_seconds, r.requests, r.span_seconds, r.per_minute(), cycle, overhead * 1000);
    std::printf("  extrapolated to the 25 s wait: %.3f requests/min (target <= 2.4)\n",
                60.0 / (25.0 + overhead));
}

void dev_post_latency(int posts) {
    DevServer server;
    if (!server.start({})) {
        return;
    }
    DevLoop loop(server, 25);
    const QJsonArray rows = loop.api->conversations().value("conversations").toArray();
    const qint64 conversation = safe_int(rows.at(0).toObject().value("id"));
    std::vector<double> ms;
    Clock::time_point sent_at;
    bool bootstrapped = false;
    QObject::connect(loop.service.get(), &SyncService::bootstrap_completed, loop.service.get(),
                     [&](qint64) { bootstrapped = true; });
    QObject::connect(
        loop.service.get(), &SyncService::messages_received, loop.service.get(),
        [&](const QJsonArray&) {
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent_at).count());
        });
    // Started without a cursor, unlike the rate runs. The loop below waits up to 30 s for
    // bootstrap_completed, so that the bootstrap does not end up in the latencies.
    loop.service->start(loop.scope);
    QElapsedTimer t;
    t.start();
    while (!bootstrapped && t.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    for (int i = 0; i < posts; ++i) {
        // Send once the next poll has gone out and reached its wait.
        const qint64 before = loop.service->request_count();
        t.restart();
        while (loop.service->request_count() == before && t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        run_for(100);
        const size_t seen = ms.size();
        // Taken before the thread is created, so the figure includes the thread's start and the
        // `send` round trip. It is written and read on this thread alone and needs no lock.
        sent_at = Clock::now();
        // `send` runs on a thread of its own so that this one can keep delivering events; called
        // here, it would hold up the very signal being timed.
        std::thread sender(
            [&] { loop.api->send(conversation, QStringLiteral("bench %1").arg(i)); });
        t.restart();
        while (ms.size() == seen && t.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        // The thread captured `i` by reference, so it must end before the loop moves on to the
        // next value.
        sender.join();
    }
    loop.service->stop();
    if (ms.empty()) {
        std::printf("development server, post to messages_received: no message arrived\n");
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("development server, send to messages_received over %zu posts: median %.2f ms, "
                "p95 %.2f ms, max %.2f ms (target <= 100)\n",
                ms.size(), ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)],
                ms.back());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VarzanoBench"));
    QCoreApplication::setApplicationName(QStringLiteral("sync"));
    IsolatedEnvironment env;
    // A missing argument gives the fallback. One that is present is raised to at least 1, which
    // also covers text that atoi reads as 0: "abc" gives 1.
    const auto arg = [&](int i, int fallback) {
        return argc > i ? std::max(1, std::atoi(argv[i])) : fallback;
    };
    idle_rate(arg(1, 30));
    held_rate(arg(2, 3), arg(3, 30));
    post_latency(arg(4, 50));
    dev_idle_rate(arg(1, 30));
    dev_held_rate(arg(2, 3), arg(3, 30));
    dev_post_latency(arg(4, 50));
    return 0;
}
