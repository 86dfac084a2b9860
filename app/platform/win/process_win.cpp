#include "app/platform/native.h"

#include <windows.h>

namespace native {

// Windows counts a thread's context switches only as one total, not the
// involuntary ones, so that figure stays 0.
ThreadUsage thread_usage() {
    ThreadUsage usage;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) {
        const auto ticks = [](const FILETIME& t) {
            return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
        };
        usage.cpu_ns = (ticks(kernel) + ticks(user)) * 100; // 100 ns ticks
    }
    return usage;
}

// A Windows program is asked to end by a close message to its window, which
// the toolkit already turns into a normal close; there is no signal to catch.
bool on_termination_request(std::function<void()> on_request) {
    (void)on_request;
    return false;
}

BundledTool bundled_tool(const std::string& name) {
    return {name + ".exe", false};
}

std::vector<std::string> system_dictionary_folders() {
    return {};
}

std::string dictionary_open_path(const std::string& absolute_path) {
    std::string path = absolute_path;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return "\\\\?\\" + path;
}

// A new file takes the access of the folder it is made in; the operator's
// home folder is theirs alone already.
bool restrict_new_files_to_owner() {
    return false;
}

bool keep_file_private(const std::string&) {
    return false;
}

} // namespace native
