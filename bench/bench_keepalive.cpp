// Time per `ping` on loopback: one client whose session keeps its
// connection, against a fresh client (so a fresh connection) for every call.

#include "app/api/mobile_api_client.h"
#include "support/scripted_server.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Times the same call in two batches against one local server, first on a client kept for the
// whole batch, then on a client built and dropped for each call. measure takes the call as a
// function and returns the batch's median, 90th percentile and connection count, and main prints
// both with the ratio of their medians.
constexpr int CALLS = 200;

struct Figures {
    double median_us = 0;
    double p90_us = 0;
    int connections = 0;
};

Figures measure(ScriptedServer& server, const std::function<void()>& call) {
    server.clear_records();
    std::vector<double> times;
    times.reserve(CALLS);
    for (int i = 0; i < CALLS; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    // The times are sorted by now, so of 200 samples index 100 is the median and index 180 the
    // 90th percentile.
    return {times[CALLS / 2], times[CALLS * 9 / 10], server.connection_count()};
}

void print(const char* what, const Figures& f) {
    std::printf("%-28s median %8.1f us   p90 %8.1f us   connections %d\n", what, f.median_us,
                f.p90_us, f.connections);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Only the first argument counts, and it must be exactly --tls; otherwise plain HTTP is
    // measured.
    const bool tls = argc > 1 && QByteArray(argv[1]) == "--tls";
    ScriptedServer server(tls ? ScriptedServer::Tls::SelfSigned : ScriptedServer::Tls::Off);
    server.script(QStringLiteral("ping"), ScriptedReply::json(R"({"ok":true,"pong":1})"));
    AppConfig config;
    config.api_base_url = server.api_url();
    config.verify_tls = false; // the throw-away certificate

    MobileApiClient shared(config);
    shared.ping(); // the first call opens the connection; measure the steady state
    const Figures kept = measure(server, [&] { shared.ping(); });
    // The client's construction and destruction fall inside the timed call, so they count along
    // with connecting.
    const Figures fresh = measure(server, [&] {
        MobileApiClient once(config);
        once.ping();
    });

    std::printf("%d sequential ping calls on loopback (%s)\n", CALLS, tls ? "HTTPS" : "HTTP");
    print("one keep-alive session", kept);
    print("new connection per call", fresh);
    std::printf("ratio (new / kept, medians)  %.1fx\n", fresh.median_us / kept.median_us);
    return 0;
}
