// mock-service: the development server of the mobile API. See the README.

#include "options.h"
#include "service.h"

#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <unistd.h>

namespace {

// The handler may set this type safely in the middle of other code, and volatile makes the loop in
// main read it afresh.
volatile std::sig_atomic_t g_signalled = 0;
int g_wake[2] = {-1, -1};

// Limited to a flag and write, which are allowed in a signal handler. The byte stays in the pipe,
// so a signal that arrives just before main calls read still wakes it.
void on_signal(int) {
    g_signalled = 1;
    const char byte = 1;
    [[maybe_unused]] const auto n = write(g_wake[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString error;
    const auto cl = mock::parse_command_line(app.arguments().mid(1), error);
    if (!cl) {
        std::fprintf(stderr, "mock-service: %s\n\n%s", qPrintable(error),
                     qPrintable(mock::usage()));
        return 2;
    }
    if (cl->help) {
        std::printf("%s", qPrintable(mock::usage()));
        return 0;
    }
    // Must come before the handlers are installed, as they write to this pipe.
    if (pipe(g_wake) != 0) {
        std::perror("mock-service: pipe");
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    mock::MockService service(cl->service);
    try {
        service.start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mock-service: %s\n", e.what());
        return 1;
    }
    if (!cl->cert_out.isEmpty()) {
        QFile f(cl->cert_out);
        if (!f.open(QIODevice::WriteOnly) || f.write(service.cert_pem()) < 0) {
            std::fprintf(stderr, "mock-service: cannot write %s\n", qPrintable(cl->cert_out));
            return 1;
        }
    }
    if (cl->service.accounts.empty()) {
        std::printf("Accounts: the development account of the README (sara@varzano.test)\n");
    }
    std::printf("API base: %s\nSite base: %s\n", qPrintable(service.api_base()),
                qPrintable(service.site_base()));
    // Output to a pipe or file is buffered, and a script waiting for these addresses would
    // otherwise not see them while the server runs.
    std::fflush(stdout);

    char byte = 0;
    while (!g_signalled && read(g_wake[0], &byte, 1) < 0 && errno == EINTR) {
    }
    service.stop();
    return 0;
}
