#pragma once

// What the client needs from the operating system, in plain C++ so that the
// Win32 side builds and runs without Qt. The build links one implementation:
// app/platform/win on Windows; elsewhere app/platform/unix, with the Secret
// Service (app/platform/libsecret) as credential store when it is available.
// All text is UTF-8.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace native {

// The process's taskbar identity. Returns whether the platform took it;
// where there is no such thing it does nothing and returns false.
bool set_app_user_model_id(const std::string& id);

// The unread count that the desktop shows on the program's own entry: on
// Linux the launcher entry's count, which docks and launchers read from the
// session bus, for the desktop file named `desktop_entry`
// ("example.varzano.Varzano.desktop"); on Windows an overlay badge on the
// taskbar button of `window` (its HWND). 0 takes the count away. Returns
// whether the desktop was told.
bool show_unread_count(const std::string& desktop_entry, std::uintptr_t window, long long count);

// Windows tells a window by a message of its own that its taskbar button
// exists; only then does the button take a badge. Whether `message` (an MSG,
// as the toolkit's native event filters receive it) is that one; never
// elsewhere.
bool is_taskbar_button_created(const void* message);

class InstanceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Held by the one running instance of a user session.
class InstanceMarker {
public:
    virtual ~InstanceMarker() = default;
    // Another process held the marker when this one was made.
    virtual bool already_running() const = 0;
    virtual bool is_open() const = 0;
    // Releases the marker; a second call does nothing.
    virtual void close() = 0;
};

// Creates or opens the marker called `name`. Where a later start cannot
// reach this instance's windows itself, it asks the holder, and
// `on_activation_request` runs on the thread that made the marker.
// Throws InstanceError when the marker cannot be made.
std::unique_ptr<InstanceMarker> open_instance_marker(const std::string& name,
                                                     std::function<void()> on_activation_request);

// Brings the window of the instance holding `name` to the front: the first
// top-level window with one of `titles`, in order. The toolkit appends
// `display_name` to a title that does not end with it. Best effort; returns
// whether a window or the holder was reached.
bool activate_running_instance(const std::string& name, const std::vector<std::string>& titles,
                               const std::string& display_name);

// What the device label is made of; empty when the system does not say.
struct SystemFacts {
    std::string host_name;
    std::string release; // "10", "11", ...
};
SystemFacts system_facts();

// The calling thread's use of the processor so far, for the benchmarks'
// probe; a figure the system does not keep is 0.
struct ThreadUsage {
    long long cpu_ns = 0; // user and system time
    // Times the system took the thread off its processor against its will.
    long long involuntary_switches = 0;
};
ThreadUsage thread_usage();

// Has `on_request` run on the calling thread, from its event loop, when the
// system asks the process to end (SIGTERM), so the run can close as it does
// when the window is closed. Returns false where the platform sends no such
// request and does nothing there. A later call replaces `on_request`.
bool on_termination_request(std::function<void()> on_request);

// A program shipped in the application's tools folder: its file name there
// ("ffmpeg" is "ffmpeg.exe" on Windows), and whether the system's search
// path may stand in for it when it is missing (not on Windows, where the
// client runs only the one it ships).
struct BundledTool {
    std::string file_name;
    bool search_path_fallback = false;
};
BundledTool bundled_tool(const std::string& name);

// Spelling dictionaries: the system's folders that hold them besides the
// application's own (Debian's /usr/share/hunspell; none on Windows, where the
// client reads only those it ships), and `absolute_path` as the spelling
// library opens it (Windows: with the long-path prefix, under which it reads
// the path as UTF-8, so any folder name works).
std::vector<std::string> system_dictionary_folders();
std::string dictionary_open_path(const std::string& absolute_path);

// Has the files that the calling process creates from now on readable by
// its user alone (Unix: the creation mask), for a child process before it
// runs its program. Returns false and does nothing where new files take
// their folder's access instead (Windows).
bool restrict_new_files_to_owner();

// Has the file at `path` readable and writable by its user alone, creating
// it (empty) and its folder (the user's alone too) when missing. Returns
// false and does nothing where the platform keeps such a store per user
// already (Windows: the settings live in the user's registry hive).
bool keep_file_private(const std::string& path);

// One secret per service and user name in the platform's credential store.
// Callable from any thread.
enum class CredentialStatus { Ok, NotFound, Failed };

struct CredentialRead {
    CredentialStatus status = CredentialStatus::Failed;
    std::string secret; // when Ok
};

// What the token store says when the credential store fails; it names
// Windows only where the store is the Windows one.
extern const char CREDENTIAL_STORE_UNAVAILABLE[];

CredentialRead read_credential(const std::string& service, const std::string& user);
// Creates or replaces the entry; NotFound is never returned.
CredentialStatus write_credential(const std::string& service, const std::string& user,
                                  const std::string& secret);
// NotFound when there was no entry to delete.
CredentialStatus delete_credential(const std::string& service, const std::string& user);

} // namespace native
