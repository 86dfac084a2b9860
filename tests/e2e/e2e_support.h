#pragma once

// Whole-program test kit: a private X display, the real executables as child
// processes, their windows found and driven from outside with xdotool, and
// screenshots taken by ImageMagick's `import`.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

namespace e2e {

struct ToolResult {
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return exit_code == 0; }
};

// Runs a helper program to its end (killed after timeout_ms).
ToolResult run_tool(const QString& program, const QStringList& args, int timeout_ms = 15000,
                    const QByteArray& input = {});

// Polls `condition` every 50 ms until it holds or timeout_ms has passed.
bool wait_until(const std::function<bool()>& condition, int timeout_ms);

// A private Xvfb, large enough for the main window at its initial size, made
// the DISPLAY of this process and so of every child it starts.
class Display {
public:
    Display() = default;
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Returns why the display could not be had, or an empty text.
    QString start(QSize size = QSize(1920, 1200));
    QString name() const { return name_; }

private:
    QString start_once(QSize size);
    void stop();

    QProcess server_;
    QString name_;
};

// A user session of this test process's own: runtime folder, home and a
// D-Bus session bus with an unlocked keyring (a real Secret Service), made
// the environment of this process and so of every child it starts. Runs side
// by side then share no instance lock, setting or stored token.
class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Returns why the session could not be had, or an empty text. Without
    // activation the bus starts no service on demand, so a Secret Service
    // that has been stopped stays gone.
    QString start(bool activation = true);

    // The keyring (the Secret Service) alone, stopped and started again.
    void stop_keyring();
    QString start_keyring();

private:
    void stop();

    QTemporaryDir root_{QDir::tempPath() + QStringLiteral("/varzano-e2e-XXXXXX")};
    QProcess bus_;
    QProcess keyring_;
};

// Why whole-program tests cannot run on this machine (a tool missing), or empty.
QString missing_prerequisite();

struct RunOptions {
    // The session bus starts services on demand (as a desktop's does).
    bool bus_activation = true;
};

// Checks the machine, starts the session and the display and runs the test
// object; exit 77 with the reason when something needed is missing.
int run_tests(QObject& test, int argc, char** argv, RunOptions options = {});
// The session of the running tests (null outside run_tests).
Session* current_session();

struct Window {
    QString id;   // decimal X window id
    QString name; // the X title as the window manager would show it
    QRect geometry;

    // True when the title, less the application name Qt appends, is `title`.
    bool titled(const QString& title) const;
};

// The mapped top-level windows of a process, top-most first.
QList<Window> visible_windows(qint64 pid);
// Mapped top-level windows of any program with this exact title, top-most first
// (for programs that do not name their process on their windows).
QList<Window> visible_windows_named(const QString& name);
// Top-level window ids of the display, top-most first.
QStringList stacking_order();
QString focused_window();

// Input through the XTEST extension, so the toolkit takes it as real input.
bool focus(const Window& window);
bool press_keys(const QStringList& keys);
bool type_text(const QString& text);
bool click(const Window& window, QPoint at);

// build/screenshots/e2e/<name>.png under the source tree; returns the path or
// an empty text. With no window the whole screen is taken.
QString screenshot(const QString& name, const std::optional<Window>& window = std::nullopt);
// A window's (or the screen's) pixels as they are now.
QImage grab(const std::optional<Window>& window = std::nullopt);

// Pixels within `area` of `image` that are `colour`, give or take `tolerance`
// in each channel.
int count_colour(const QImage& image, const QRect& area, QColor colour, int tolerance = 6);

// One run of a program with merged output, stopped when it goes away.
class ChildProgram {
public:
    ChildProgram() = default;
    virtual ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool start(const QString& program, const QStringList& args, const QProcessEnvironment& env,
               const QString& working_dir = {});
    // Everything printed so far.
    QByteArray output();
    bool wait_for_output(const QByteArray& text, int timeout_ms);
    // Waits for `text` printed after the first `skip` bytes of output.
    bool wait_for_output_after(qsizetype skip, const QByteArray& text, int timeout_ms);
    bool wait_for_exit(int timeout_ms);
    // Asks the program to end, then kills it when it does not.
    void stop();
    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 pid() const { return process_.processId(); }
    int exit_code() const { return process_.exitCode(); }
    QProcess::ExitStatus exit_status() const { return process_.exitStatus(); }

private:
    QProcess process_;
    QByteArray output_;
};

// Another program's window over the whole screen, on top and focused.
class CoveringWindow : public ChildProgram {
public:
    std::optional<Window> start(QSize size);
};

// The client. Each instance has its own working folder (so no .env is found)
// and runs in the user session of this test (same runtime folder, same keyring).
// Its output, working folder, command line and environment go to the leak
// scan.
class Varzano : public ChildProgram {
public:
    Varzano() = default;
    ~Varzano() override;
    // `program`: another copy of the executable (with other run-time files).
    bool start(const QProcessEnvironment& env, const QString& program = {});
    QList<Window> windows() const { return visible_windows(pid()); }
    // The one visible window with this title and, when given, this size.
    std::optional<Window> window(const QString& title, QSize size = {}) const;
    std::optional<Window> wait_for_window(const QString& title, QSize size, int timeout_ms) const;
    // Waits until this run shows exactly one window and it is the given one.
    std::optional<Window> wait_for_only_window(const QString& title, QSize size,
                                               int timeout_ms) const;

    // The output and the windows shown now, for a failure message.
    QByteArray report();
    // Hands what the run has left so far to the leak scan.
    void record_traces();

private:
    QTemporaryDir work_dir_;
    int run_ = 0;
};

// Window sizes at start (no window manager here resizes them).
inline constexpr QSize SPLASH_SIZE{800, 560};
inline constexpr QSize LOGIN_SIZE{1000, 800};
inline constexpr QSize MAIN_SIZE{1600, 1000};
// Every window of the client carries the name "ورزانو"; their sizes tell
// them apart.
inline const QString SIGN_IN_TITLE = QStringLiteral("ورزانو");
inline const QString MAIN_TITLE = QStringLiteral("ورزانو");

// Fills the login window as an operator would: Ctrl+L to the e-mail field,
// replace its text, Tab to the password, type it, Return.
bool sign_in(const Window& login, const QString& email, const QString& password);
// Waits for the login window of a starting client, signs in there and waits
// for the main window; nothing when either does not come.
std::optional<Window> sign_in_to_main(Varzano& app, const QString& email, const QString& password);
// Opens the sidebar's account menu with a click on the footer and picks its
// last entry (sign out) with the keyboard.
bool choose_sign_out(const class Varzano& app, const Window& main);
// The process's icon embedded in the tray host (not a top-level window).
std::optional<Window> tray_icon(qint64 pid);
// Right-click on the tray icon, then the first entry of its menu (show) or
// the last one (exit).
bool choose_tray_show(const class Varzano& app);
bool choose_tray_exit(const class Varzano& app);
// Pixels of the login window's message box (its light red ground, as an
// area); 0 when the window shows no message.
int message_box_pixels(const Window& login);
// The sidebar column at the right edge of a main window image.
QRect sidebar_area(const QImage& main);
// The first white row card of the inbox list at or below `from`.
std::optional<QRect> first_inbox_card(const QImage& main, int from);
// A point inside the inbox list's first row card below `from`, in a main
// window image.
std::optional<QPoint> first_inbox_row(const QImage& main, int from);
// Waits until two renders of the window a moment apart agree, so a
// screenshot shows it at rest rather than half repainted.
bool settled(const Window& window);

// The environment of a client run: this session with the X display, and
// without the offscreen platform that the test command sets for widget tests.
QProcessEnvironment client_environment();
QProcessEnvironment demo_environment();

// The development server of the mobile API on a free port. The passwords
// of its accounts and every token it issues go to the leak scan.
class MockService : public ChildProgram {
public:
    MockService() = default;
    ~MockService() override;
    bool start(const QStringList& args);
    QString api_base() const { return api_base_; }
    QString site_base() const { return site_base_; }
    // POST to the control endpoint; returns the reply object (empty on failure).
    QJsonObject control(const QJsonObject& body);
    // A call of the mobile API with its own token (not the client's): a POST
    // of `form` when it has fields, else a GET with `query`.
    QJsonObject call(const QString& action, const QString& token,
                     const QList<std::pair<QString, QString>>& form = {},
                     const QList<std::pair<QString, QString>>& query = {});
    QProcessEnvironment client_environment() const;

private:
    QString api_base_;
    QString site_base_;
    int port_ = 0;
    QTemporaryDir secrets_dir_;
};

// The client's saved token in the Secret Service of this session.
inline constexpr char CREDENTIAL_SERVICE[] = "Varzano.Windows";
inline constexpr char CREDENTIAL_USER[] = "mobile-api-token";
std::optional<QByteArray> stored_credential();
bool clear_stored_credential();
bool store_credential(const QByteArray& secret);

// A tray host on the display (Debian's trayer) holding the system-tray selection.
class TrayHost : public ChildProgram {
public:
    QString start();
};

} // namespace e2e
