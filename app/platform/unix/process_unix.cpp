/*
 * Provides thread usage figures, termination requests, tool and dictionary lookup and private
 * files on Unix. SIGTERM travels as one byte from the signal handler through a socket pair to a
 * notifier on Qt's event loop, which runs the stored callback outside signal context. The pair and
 * the callback are process-wide.
 */
#include "app/platform/native.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The notifier watches end 0 and the handler writes to end 1; a negative end 0 means that no pair
// exists yet.
int g_term_pipe[2] = {-1, -1};

std::function<void()>& termination_callback() {
    static std::function<void()> callback;
    return callback;
}

// Only async-signal-safe work here: one byte to the loop's end of the pair.
void on_term(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_term_pipe[1], &byte, 1);
}

} // namespace

namespace native {

ThreadUsage thread_usage() {
    ThreadUsage usage;
    timespec t{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) {
        usage.cpu_ns = static_cast<long long>(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
#ifdef RUSAGE_THREAD
    rusage r{};
    if (::getrusage(RUSAGE_THREAD, &r) == 0) {
        usage.involuntary_switches = r.ru_nivcsw;
    }
#endif
    return usage;
}

bool on_termination_request(std::function<void()> on_request) {
    termination_callback() = std::move(on_request);
    // The notifier and handler are already in place, so swapping the callback was enough.
    if (g_term_pipe[0] >= 0) {
        return true;
    }
    if (QCoreApplication::instance() == nullptr ||
        ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_term_pipe) != 0) {
        return false;
    }
    auto* notifier =
        new QSocketNotifier(g_term_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        // The byte is never read, so the socket stays readable and an enabled notifier would fire
        // again on each pass of the loop.
        notifier->setEnabled(false);
        if (termination_callback()) {
            termination_callback()();
        }
    });
    // Installed last, because the handler writes to the pair without checking that it exists.
    std::signal(SIGTERM, on_term);
    return true;
}

BundledTool bundled_tool(const std::string& name) {
    return {name, true};
}

std::vector<std::string> system_dictionary_folders() {
    return {"/usr/share/hunspell"};
}

// File names are UTF-8 here, as the client's strings are.
std::string dictionary_open_path(const std::string& absolute_path) {
    return absolute_path;
}

bool restrict_new_files_to_owner() {
    ::umask(S_IRWXG | S_IRWXO);
    return true;
}

bool keep_file_private(const std::string& path) {
    const std::filesystem::path file(path);
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
        // Also narrows a folder that was there before, which create_directories leaves as it is.
        if (error || ::chmod(file.parent_path().c_str(), S_IRWXU) != 0) {
            return false;
        }
    }
    // Without O_TRUNC an existing file keeps its contents.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return false;
    }
    // The mode given to open() counts only for a file it creates; this tightens an older one too.
    const bool kept = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return kept;
}

} // namespace native
