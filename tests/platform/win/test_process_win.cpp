#include "app/platform/native.h"
#include "win_check.h"

namespace {

// The thread's processor time grows with its work, by the system's clock
// tick at least, and no switch count is claimed.
void thread_usage() {
    const native::ThreadUsage start = native::thread_usage();
    const ULONGLONG begun = GetTickCount64();
    native::ThreadUsage now = start;
    while (now.cpu_ns - start.cpu_ns < 50'000'000 && GetTickCount64() - begun < 5000) {
        now = native::thread_usage();
    }
    WIN_CHECK(now.cpu_ns - start.cpu_ns >= 50'000'000);
    WIN_CHECK(now.involuntary_switches == 0);
}

void no_termination_request() {
    bool called = false;
    WIN_CHECK(!native::on_termination_request([&] { called = true; }));
    WIN_CHECK(!called);
}

// The shipped tool is the .exe beside the client, and only that one.
void bundled_tool() {
    const native::BundledTool tool = native::bundled_tool("ffmpeg");
    WIN_CHECK_TEXT(tool.file_name, "ffmpeg.exe");
    WIN_CHECK(!tool.search_path_fallback);
}

// Only the shipped dictionaries count; a path opens under the long-path
// prefix, with the system's separators.
void spelling_dictionaries() {
    WIN_CHECK(native::system_dictionary_folders().empty());
    WIN_CHECK_TEXT(native::dictionary_open_path("C:/Program Files/Varzano/dictionaries/fa_IR.dic"),
                   "\\\\?\\C:\\Program Files\\Varzano\\dictionaries\\fa_IR.dic");
}

void new_files_keep_their_folder_access() {
    WIN_CHECK(!native::restrict_new_files_to_owner());
}

} // namespace

int wmain() {
    thread_usage();
    no_termination_request();
    bundled_tool();
    spelling_dictionaries();
    new_files_keep_their_folder_access();
    return win_check_summary("process_win");
}
