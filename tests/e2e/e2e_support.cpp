/*
 * Builds a private desktop for end-to-end tests and drives programs on it through command-line
 * tools. run_tests() brings up a Session (home folders, D-Bus, keyring) and then a Display (Xvfb),
 * runs the test object, and finally scans what the runs left behind for leaked secrets. Session
 * and Display publish themselves through this process's environment variables, so tools and
 * clients started later inherit them, and the order of starting matters. Waiting goes through
 * wait_until(), which keeps Qt's events running, and windows are found by combining xdotool's
 * search with xwininfo's stacking order.
 */
#include "e2e_support.h"

#include "leak_scan.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <cstdio>
#include <httplib.h>

namespace e2e {

namespace {

// Empty when the program is not on the PATH, which callers report as a missing tool.
QString tool_path(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

ToolResult xdotool(const QStringList& args, int timeout_ms = 15000) {
    return run_tool(QStringLiteral("xdotool"), args, timeout_ms);
}

std::optional<QRect> window_geometry(const QString& id) {
    const ToolResult r =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    if (!r.ok()) {
        return std::nullopt;
    }
    // The lines may come in any order: moving an edge keeps the size, and setting a size keeps the
    // top left corner. Keys other than the four are ignored.
    QRect rect;
    for (const QByteArray& line : r.out.split('\n')) {
        const QList<QByteArray> kv = line.split('=');
        if (kv.size() != 2) {
            continue;
        }
        const int v = kv[1].trimmed().toInt();
        if (kv[0] == "X") {
            rect.moveLeft(v);
        } else if (kv[0] == "Y") {
            rect.moveTop(v);
        } else if (kv[0] == "WIDTH") {
            rect.setWidth(v);
        } else if (kv[0] == "HEIGHT") {
            rect.setHeight(v);
        }
    }
    return rect;
}

QString screenshot_dir() {
    QDir dir(QStringLiteral(VARZANO_SOURCE_DIR));
    // The folder is created on demand under the source tree, as import does not create it.
    dir.mkpath(QStringLiteral("build/screenshots/e2e"));
    return dir.filePath(QStringLiteral("build/screenshots/e2e"));
}

bool capture(const QString& path, const std::optional<Window>& window) {
    // Without a window the whole screen is captured.
    const QString target = window ? window->id : QStringLiteral("root");
    return run_tool(QStringLiteral("import"),
                    {QStringLiteral("-window"), target, QStringLiteral("-depth"),
                     QStringLiteral("8"), path},
                    30000)
        .ok();
}

// xdotool's search by process also lists windows that name no process at all;
// keep those that name this one.
QSet<QString> windows_of(qint64 pid, const QByteArray& search_output) {
    QSet<QString> ids;
    for (const QByteArray& line : search_output.split('\n')) {
        const QString id = QString::fromLatin1(line.trimmed());
        if (id.isEmpty()) {
            continue;
        }
        // A window may close between the search and this question; the call then fails and the
        // window is left out.
        const ToolResult owner = xdotool({QStringLiteral("getwindowpid"), id});
        if (owner.ok() && owner.out.trimmed().toLongLong() == pid) {
            ids.insert(id);
        }
    }
    return ids;
}

// Clients that have been started and not yet destroyed. run_tests() goes through them after the
// tests, so a client that outlives its test is still scanned.
QSet<Varzano*>& live_clients() {
    static QSet<Varzano*> clients;
    return clients;
}

// The passwords of the accounts the server is started with; without any,
// the sample account's.
void note_passwords(const QStringList& args) {
    bool any = false;
    // Stops one short of the end, because each option looked for is followed by its value.
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--account")) {
            leak_scan().add_password(args[i + 1].section(QLatin1Char(':'), 1, 1).toUtf8());
            any = true;
        } else if (args[i] == QLatin1String("--accounts")) {
            QFile f(args[i + 1]);
            if (f.open(QIODevice::ReadOnly)) {
                const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
                // The accounts file may be a bare array or an object with the array under
                // "accounts".
                const QJsonArray list =
                    doc.isArray() ? doc.array()
                                  : doc.object().value(QStringLiteral("accounts")).toArray();
                for (const QJsonValue& a : list) {
                    leak_scan().add_password(
                        a.toObject().value(QStringLiteral("password")).toString().toUtf8());
                }
            }
            any = true;
        }
    }
    if (!any) {
        leak_scan().add_password(QByteArrayLiteral("varzano-dev"));
    }
}

} // namespace

// Runs a tool to its end and blocks meanwhile. When it cannot start or takes too long, the reason
// goes into err and any output is dropped.
ToolResult run_tool(const QString& program, const QStringList& args, int timeout_ms,
                    const QByteArray& input) {
    ToolResult result;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000)) {
        result.err = p.errorString().toUtf8();
        return result;
    }
    if (!input.isEmpty()) {
        p.write(input);
    }
    // A tool that reads its input to the end, such as secret-tool when storing, would otherwise
    // wait until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeout_ms)) {
        p.kill();
        p.waitForFinished(2000);
        result.err = "timed out";
        return result;
    }
    result.out = p.readAllStandardOutput();
    result.err = p.readAllStandardError();
    // After a crash exitCode() says nothing useful, so -1 stands in for it.
    result.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return result;
}

// The condition is tested before the deadline, so it runs at least once even with a timeout of 0,
// and once more after the last pause. The total can overshoot by the time one test of the
// condition takes.
bool wait_until(const std::function<bool()>& condition, int timeout_ms) {
    const QDeadlineTimer deadline(timeout_ms);
    while (true) {
        if (condition()) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        // Lets the QProcess objects of this process receive output and notice exits; conditions
        // that look at their state or output depend on it.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(50);
    }
}

Display::~Display() {
    stop();
}

// Returns an empty string on success and a reason otherwise, as the start functions of Session and
// TrayHost do. After a failure the server is stopped, so that the same QProcess can be started
// again; the last reason is the one reported.
QString Display::start(QSize size) {
    QString why;
    for (int attempt = 0; attempt < 3; ++attempt) {
        why = start_once(size);
        if (why.isEmpty()) {
            return why;
        }
        stop();
    }
    return why;
}

QString Display::start_once(QSize size) {
    // -displayfd picks a free display number and prints it once the server is ready.
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"),
                   QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                   // Without -noreset the server resets whenever its last client
                   // leaves, and refuses connections meanwhile; the tools here
                   // come and go all the time.
                   QStringLiteral("-noreset"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(5000)) {
        return QStringLiteral("Xvfb could not be started: ") + server_.errorString();
    }
    // Collected across polls, since the number may arrive in pieces; the newline marks it as
    // complete.
    QByteArray out;
    const bool ready = wait_until(
        [&] {
            out += server_.readAllStandardOutput();
            return out.contains('\n') || server_.state() == QProcess::NotRunning;
        },
        20000);
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    // The wait also ends when the server exits. Its empty output then does not parse as a number,
    // so ok catches that case.
    if (!ready || !ok) {
        return QStringLiteral("Xvfb did not report a display: ") +
               QString::fromUtf8(server_.readAllStandardError());
    }
    // An output of "99" and a newline becomes ":99". From here on each tool run by this process
    // uses this display.
    name_ = QStringLiteral(":%1").arg(number);
    qputenv("DISPLAY", name_.toUtf8());
    // The display must be this server's: a client sees its screen size.
    const ToolResult screen = xdotool({QStringLiteral("getdisplaygeometry")});
    // xdotool prints width and height with a space between, so a size of 1280 by 800 is expected
    // as "1280 800".
    const QByteArray expected =
        QByteArray::number(size.width()) + ' ' + QByteArray::number(size.height());
    if (!screen.ok() || screen.out.trimmed() != expected) {
        return QStringLiteral("display %1 did not answer as the new Xvfb: %2")
            .arg(name_, QString::fromUtf8(screen.out + screen.err).trimmed());
    }
    return {};
}

void Display::stop() {
    // Does nothing once the server has ended, so start(), a test and the destructor may each call
    // it.
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(2000);
        }
    }
}

Session::~Session() {
    stop();
}

namespace {
// A session bus like the standard one, less the service directories.
QByteArray bus_config(const QString& runtime) {
    // The socket is the file bus in the runtime folder, the same place start() names when
    // activation is on. With no service directories listed, a message to a name without an owner
    // cannot start a program.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><keep_umask/>"
           "<listen>unix:path=" +
           runtime.toUtf8() +
           "/bus</listen><auth>EXTERNAL</auth>"
           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
}

// The session that run_tests() set up, or null. Session::stop() empties the slot, so the pointer
// does not outlive its object.
Session*& session_slot() {
    static Session* session = nullptr;
    return session;
}

bool secret_service_owned() {
    // The question goes to the bus daemon itself. A failed call prints no "boolean true" and so
    // counts as not owned.
    return run_tool(QStringLiteral("dbus-send"),
                    {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                     QStringLiteral("--dest=org.freedesktop.DBus"),
                     QStringLiteral("/org/freedesktop/DBus"),
                     QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                     QStringLiteral("string:org.freedesktop.secrets")})
        .out.contains("boolean true");
}
} // namespace

Session* current_session() {
    return session_slot();
}

// Folders and variables come first, then the bus, then the keyring: each process inherits the
// environment as it is at its start, and the keyring needs the bus address.
QString Session::start(bool activation) {
    if (!root_.isValid()) {
        return QStringLiteral("no temporary folder for the session");
    }
    const QDir root(root_.path());
    for (const char* dir : {"run", "home/.config", "home/.local/share", "home/.cache"}) {
        root.mkpath(QString::fromLatin1(dir));
    }
    // The test run's sound server (with its silent input) stays within
    // reach of the clients, whose runtime folder is about to change.
    const QString sound = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native");
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER") && QFile::exists(sound)) {
        qputenv("PULSE_SERVER", "unix:" + sound.toUtf8());
    }
    const QString runtime = root.filePath(QStringLiteral("run"));
    // The XDG base directory specification wants the runtime folder open to its owner only.
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("HOME", root.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("home/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("home/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral("home/.cache")).toUtf8());
    // The clients' home, configuration and cache folders all lie under this root, so what they
    // write there is included in the leak scan.
    leak_scan().watch_folder(root_.path());

    // Without forking the daemon stays the child of bus_ and stop() can end it. The address goes
    // to standard output, where the wait below reads it.
    QStringList bus_args{QStringLiteral("--nofork"), QStringLiteral("--print-address=1")};
    if (activation) {
        bus_args << QStringLiteral("--session")
                 << QStringLiteral("--address=unix:path=") + runtime + QStringLiteral("/bus");
    } else {
        // The file object goes out of scope at the end of this branch, which closes it and writes
        // out its buffer before dbus-daemon starts and reads it.
        QFile config(root.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly) || config.write(bus_config(runtime)) < 0) {
            return QStringLiteral("no bus configuration could be written");
        }
        bus_args << QStringLiteral("--config-file=") + config.fileName();
    }
    bus_.start(QStringLiteral("dbus-daemon"), bus_args);
    QByteArray address;
    if (!bus_.waitForStarted(5000) ||
        !wait_until(
            [&] {
                address += bus_.readAllStandardOutput();
                // The exit of the daemon ends the wait early, so the newline is checked once more
                // afterwards to tell an address from a dead process.
                return address.contains('\n') || bus_.state() == QProcess::NotRunning;
            },
            10000) ||
        !address.contains('\n')) {
        return QStringLiteral("dbus-daemon did not give a session bus: ") +
               QString::fromUtf8(bus_.readAllStandardError());
    }
    // Set before the keyring starts, since both the keyring and the dbus-send check find the bus
    // through it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
    return start_keyring();
}

QString Session::start_keyring() {
    // In the foreground, so it is this session's and ends with it; it reads
    // the password of a new login keyring from its input (and unlocks the
    // one it finds with it).
    keyring_.setStandardOutputFile(QProcess::nullDevice());
    keyring_.setStandardErrorFile(QProcess::nullDevice());
    keyring_.start(QStringLiteral("gnome-keyring-daemon"),
                   {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                    QStringLiteral("--components=secrets")});
    if (!keyring_.waitForStarted(5000)) {
        return QStringLiteral("gnome-keyring-daemon did not start");
    }
    keyring_.write("throwaway");
    // The end of input marks the end of the password; no newline is sent.
    keyring_.closeWriteChannel();
    // Asking for the name's owner does not start another keyring through
    // D-Bus activation, as a call of the Secret Service would.
    const bool owned = wait_until(secret_service_owned, 15000);
    return owned ? QString() : QStringLiteral("the keyring did not come up on the session bus");
}

void Session::stop_keyring() {
    if (keyring_.state() != QProcess::NotRunning) {
        keyring_.terminate();
        if (!keyring_.waitForFinished(5000)) {
            keyring_.kill();
            keyring_.waitForFinished(2000);
        }
    }
    // Waits for the name to be given up. Otherwise a start_keyring() right after this could see
    // the old owner and report success too early.
    wait_until([] { return !secret_service_owned(); }, 5000);
}

void Session::stop() {
    if (session_slot() == this) {
        session_slot() = nullptr;
    }
    // The keyring ends before the bus it is connected to. Processes that are no longer running are
    // passed over, so a second call from the destructor is harmless.
    for (QProcess* p : {&keyring_, &bus_}) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(2000);
            }
        }
    }
}

// Names the first thing missing, before anything is started. The tray program is not in this list;
// TrayHost::start() looks for it itself.
QString missing_prerequisite() {
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "import", "xlogo", "dbus-daemon",
                             "dbus-send", "gnome-keyring-daemon"}) {
        if (tool_path(QString::fromLatin1(tool)).isEmpty()) {
            return QStringLiteral("%1 is not installed (scripts/setup.sh test)").arg(tool);
        }
    }
    if (!QFile::exists(QStringLiteral(VARZANO_EXECUTABLE))) {
        return QStringLiteral("the varzano executable is not built");
    }
    return {};
}

// Any failure in the setup skips the whole run. Session is declared before Display, so on return
// the display is stopped first and the session it relied on after it.
int run_tests(QObject& test, int argc, char** argv, RunOptions options) {
    QString why = missing_prerequisite();
    Session session;
    Display display;
    if (why.isEmpty()) {
        why = session.start(options.bus_activation);
        session_slot() = &session;
    }
    if (why.isEmpty()) {
        why = display.start();
    }
    if (!why.isEmpty()) {
        std::printf("SKIP: %s\n", qPrintable(why));
        std::fflush(stdout);
        // Neither 0 nor 1, so a skipped run can be told from a pass and from leak hits.
        return 77;
    }
    std::printf("Display %s; screenshots in %s\n", qPrintable(display.name()),
                qPrintable(screenshot_dir()));
    std::fflush(stdout);
    const int status = QTest::qExec(&test, argc, argv);
    // Clients destroyed during the tests recorded their traces in their destructors; those still
    // alive are recorded here, before the scan.
    for (Varzano* app : live_clients()) {
        app->record_traces();
    }
    const QList<LeakHit> hits = leak_scan().scan();
    std::printf("Leak scan: %s: %lld hit(s)\n", qPrintable(leak_scan().summary()),
                static_cast<long long>(hits.size()));
    for (const LeakHit& hit : hits) {
        std::printf("LEAK: %s in %s\n", qPrintable(hit.secret), qPrintable(hit.where));
    }
    std::fflush(stdout);
    // A leak fails the run even when every test passed; otherwise the result of qExec stands.
    return hits.isEmpty() ? status : 1;
}

bool Window::titled(const QString& title) const {
    // Qt adds " — <application display name>" to titles that do not end with it.
    static const QString suffix = QStringLiteral(" — Varzano");
    // For the title "Settings" both "Settings" and "Settings — Varzano" match: the suffix is 10
    // characters long and is cut off before comparing.
    return name == title || (name.endsWith(suffix) && name.chopped(suffix.size()) == title);
}

// Direct children of the root window, top-most first. xwininfo prints ids in hexadecimal and
// xdotool in decimal, so they are converted to compare as strings: 0x1200007 becomes "18874375".
QStringList stacking_order() {
    const ToolResult r = run_tool(QStringLiteral("xwininfo"),
                                  {QStringLiteral("-root"), QStringLiteral("-children")});
    QStringList ids;
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-fA-F]+) "));
    for (const QString& line : QString::fromUtf8(r.out).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = child.match(line);
        if (m.hasMatch()) {
            bool ok = false;
            ids << QString::number(m.captured(1).toULongLong(&ok, 16));
        }
    }
    return ids; // xwininfo lists the top-most child first
}

QList<Window> visible_windows(qint64 pid) {
    QList<Window> found;
    // A process that is not running has the id 0 in Qt, and there is nothing to search for.
    if (pid <= 0) {
        return found;
    }
    // The empty name pattern matches any title, so the search is by process and visibility alone.
    const ToolResult r =
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                 QString::number(pid), QStringLiteral("--name"), QString()});
    const QSet<QString> ids = windows_of(pid, r.out);
    // Only children of the root: embedded windows (the tray icon) are not top level.
    for (const QString& id : stacking_order()) {
        if (!ids.contains(id)) {
            continue;
        }
        const std::optional<QRect> rect = window_geometry(id);
        if (!rect) {
            continue;
        }
        const ToolResult name = xdotool({QStringLiteral("getwindowname"), id});
        found.append({id, QString::fromUtf8(name.out).trimmed(), *rect});
    }
    return found;
}

// Finds windows whatever process they belong to, for programs that put no process id on them. The
// title is escaped and anchored at both ends, so it is matched as a whole and not as a pattern.
QList<Window> visible_windows_named(const QString& name) {
    const ToolResult r = xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$')});
    QSet<QString> ids;
    for (const QByteArray& line : r.out.split('\n')) {
        if (!line.trimmed().isEmpty()) {
            ids.insert(QString::fromLatin1(line.trimmed()));
        }
    }
    QList<Window> found;
    for (const QString& id : stacking_order()) {
        if (!ids.contains(id)) {
            continue;
        }
        if (const std::optional<QRect> rect = window_geometry(id)) {
            found.append({id, name, *rect});
        }
    }
    return found;
}

QString focused_window() {
    return QString::fromLatin1(xdotool({QStringLiteral("getwindowfocus")}).out.trimmed());
}

bool focus(const Window& window) {
    // Raising is done for its effect only; the result of focus() depends on the focus call alone.
    xdotool({QStringLiteral("windowraise"), window.id});
    // Without a window manager the input focus is set directly.
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window.id}).ok();
}

// Keys go to whichever window has the input focus, so focus() has to come first. They are pressed
// one after another, 80 ms apart.
bool press_keys(const QStringList& keys) {
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")};
    return xdotool(args + keys).ok();
}

bool type_text(const QString& text) {
    // The double dash ends xdotool's options, so a text that begins with a dash is typed and not
    // read as one.
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                    QStringLiteral("--"), text})
        .ok();
}

// The point is relative to the window's top left corner, not to the screen.
bool click(const Window& window, QPoint at) {
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window.id,
                    QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                    QStringLiteral("1")})
        .ok();
}

QString screenshot(const QString& name, const std::optional<Window>& window) {
    const QString path = QDir(screenshot_dir()).filePath(name + QStringLiteral(".png"));
    return capture(path, window) ? path : QString();
}

QImage grab(const std::optional<Window>& window) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grab.png"));
    if (!capture(path, window)) {
        return {};
    }
    // The image is loaded before the temporary folder, and the file in it, is removed on return. A
    // failed capture gives a null image.
    return QImage(path);
}

// Counts pixels whose red, green and blue each lie within the tolerance: with 2, a channel of 245
// accepts 243 to 247.
int count_colour(const QImage& image, const QRect& area, QColor colour, int tolerance) {
    int n = 0;
    // Keeps each access inside the image; a null image or an area outside it leaves nothing to
    // visit, and the count is 0.
    const QRect within = area.intersected(image.rect());
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance &&
                std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance) {
                ++n;
            }
        }
    }
    return n;
}

ChildProgram::~ChildProgram() {
    stop();
}

bool ChildProgram::start(const QString& program, const QStringList& args,
                         const QProcessEnvironment& env, const QString& working_dir) {
    // The output belongs to one run; text from an earlier run must not satisfy a wait in this one.
    output_.clear();
    process_.setProcessEnvironment(env);
    // Standard error is merged in, so output() holds both streams.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    if (!working_dir.isEmpty()) {
        process_.setWorkingDirectory(working_dir);
    }
    process_.start(program, args);
    return process_.waitForStarted(10000);
}

// Takes what has arrived and adds it to the rest, then returns everything since the start.
// Repeated calls lose nothing.
QByteArray ChildProgram::output() {
    output_ += process_.readAll();
    return output_;
}

bool ChildProgram::wait_for_output(const QByteArray& text, int timeout_ms) {
    return wait_for_output_after(0, text, timeout_ms);
}

// Only matches at or after the offset count. A caller that notes output().size() before an action
// can wait for a line that was also printed earlier.
bool ChildProgram::wait_for_output_after(qsizetype skip, const QByteArray& text, int timeout_ms) {
    return wait_until([&] { return output().indexOf(text, skip) >= 0; }, timeout_ms);
}

bool ChildProgram::wait_for_exit(int timeout_ms) {
    const bool ended =
        wait_until([&] { return process_.state() == QProcess::NotRunning; }, timeout_ms);
    // Collects what the program wrote just before it ended.
    output();
    return ended;
}

void ChildProgram::stop() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    output();
}

std::optional<Window> CoveringWindow::start(QSize size) {
    if (!ChildProgram::start(QStringLiteral("xlogo"),
                             {QStringLiteral("-geometry"),
                              QStringLiteral("%1x%2+0+0").arg(size.width()).arg(size.height())},
                             QProcessEnvironment::systemEnvironment())) {
        return std::nullopt;
    }
    // xlogo names no process on its window; it is found by its title.
    std::optional<Window> found;
    wait_until(
        [&] {
            const QList<Window> w = visible_windows_named(QStringLiteral("xlogo"));
            found = w.isEmpty() ? std::nullopt : std::optional(w.first());
            // Waits until the window is also top-most, as one that lies under others would cover
            // nothing.
            return found && stacking_order().value(0) == found->id;
        },
        10000);
    if (found && !focus(*found)) {
        return std::nullopt;
    }
    return found;
}

Varzano::~Varzano() {
    // Stopping first makes the output and the files complete before they are recorded. Both must
    // happen here, since this class's working folder no longer exists when the base destructor
    // runs.
    stop();
    record_traces();
    live_clients().remove(this);
}

bool Varzano::start(const QProcessEnvironment& env, const QString& program) {
    if (running()) {
        record_traces();
    }
    // Runs are numbered from 1; 0 means the client was not started yet, and record_traces() then
    // has nothing to do.
    ++run_;
    const bool started =
        ChildProgram::start(program.isEmpty() ? QStringLiteral(VARZANO_EXECUTABLE) : program, {},
                            env, work_dir_.path());
    live_clients().insert(this);
    leak_scan().add_environment(QStringLiteral("environment given to client run %1").arg(run_),
                                env);
    if (started) {
        // Taken at once, while the process exists, as a client may end before its traces are
        // recorded.
        leak_scan().add_process(
            QStringLiteral("command line and environment of client run %1").arg(run_), pid());
    }
    return started;
}

// Hands the leak scan the client's command line and environment if it is still running, and in any
// case its output so far and its working folder.
void Varzano::record_traces() {
    if (run_ == 0) {
        return;
    }
    const QString run = QStringLiteral("client run %1").arg(run_);
    if (running()) {
        leak_scan().add_process(QStringLiteral("command line and environment of ") + run, pid());
    }
    leak_scan().add_text(QStringLiteral("output of ") + run, output());
    leak_scan().add_files(work_dir_.path());
}

// Text for failure messages: the output so far, then one line per window, such as 18874375 "Title"
// 400x300+10+20 for id, title, size and position.
QByteArray Varzano::report() {
    QByteArray text = output() + "\nWindows now:";
    for (const Window& w : windows()) {
        text += QStringLiteral("\n  %1 \"%2\" %3x%4+%5+%6")
                    .arg(w.id, w.name)
                    .arg(w.geometry.width())
                    .arg(w.geometry.height())
                    .arg(w.geometry.x())
                    .arg(w.geometry.y())
                    .toUtf8();
    }
    return text;
}

std::optional<Window> Varzano::window(const QString& title, QSize size) const {
    for (const Window& w : windows()) {
        // An empty size matches any size.
        if (w.titled(title) && (size.isEmpty() || w.geometry.size() == size)) {
            return w;
        }
    }
    return std::nullopt;
}

std::optional<Window> Varzano::wait_for_window(const QString& title, QSize size,
                                               int timeout_ms) const {
    std::optional<Window> found;
    // The assignment inside the condition keeps the window from the poll that succeeded; after a
    // timeout the result is empty.
    wait_until([&] { return (found = window(title, size)).has_value(); }, timeout_ms);
    return found;
}

// Stricter than wait_for_window(): the match must be the client's one visible window. A sign-in
// window still open beside the main window keeps it waiting.
std::optional<Window> Varzano::wait_for_only_window(const QString& title, QSize size,
                                                    int timeout_ms) const {
    std::optional<Window> found;
    wait_until(
        [&] {
            const QList<Window> all = windows();
            found.reset();
            if (all.size() == 1 && all[0].titled(title) &&
                (size.isEmpty() || all[0].geometry.size() == size)) {
                found = all[0];
            }
            return found.has_value();
        },
        timeout_ms);
    return found;
}

// Goes from a freshly started client to its main window. Each of the two waits has its own limit
// of 30 seconds, and a step that fails gives an empty result.
std::optional<Window> sign_in_to_main(Varzano& app, const QString& email, const QString& password) {
    constexpr int WINDOW_TIMEOUT_MS = 30000;
    const std::optional<Window> login =
        app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
    if (!login || !sign_in(*login, email, password)) {
        return std::nullopt;
    }
    return app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
}

bool sign_in(const Window& login, const QString& email, const QString& password) {
    // The chain stops at the first step that fails, so nothing is typed unless the window took the
    // focus. The shortcuts come before the address so that it replaces what the field held.
    if (!focus(login) || !press_keys({QStringLiteral("ctrl+l"), QStringLiteral("ctrl+a")}) ||
        !type_text(email) || !press_keys({QStringLiteral("Tab")})) {
        return false;
    }
    // An empty password types nothing and still submits the form.
    if (!password.isEmpty() && !type_text(password)) {
        return false;
    }
    return press_keys({QStringLiteral("Return")});
}

bool choose_sign_out(const Varzano& app, const Window& main) {
    // The footer spans the sidebar's width less its margins of 14 px and sits
    // 14 px above the bottom edge; it is 54 px high.
    const QPoint footer(main.geometry.width() - 120, main.geometry.height() - 14 - 27);
    // Counted before the click, because the menu is recognised by the number of windows going up.
    const qsizetype before = app.windows().size();
    if (!focus(main) || !click(main, footer)) {
        return false;
    }
    // The menu is a window of its own once it is open.
    if (!wait_until([&] { return app.windows().size() > before; }, 5000)) {
        return false;
    }
    // Up in a menu without a current entry goes to the last one.
    return press_keys({QStringLiteral("Up"), QStringLiteral("Return")});
}

// Looks for the client's embedded window: visible and owned by the process, but neither a child of
// the root nor the root itself. A width of 200 px or more rules a window out.
std::optional<Window> tray_icon(qint64 pid) {
    const ToolResult r =
        xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                 QString::number(pid), QStringLiteral("--name"), QString()});
    const QStringList top = stacking_order();
    const QString root =
        QString::fromLatin1(xdotool({QStringLiteral("search"), QStringLiteral("--maxdepth"),
                                     QStringLiteral("0"), QStringLiteral("--name"), QString()})
                                .out.trimmed());
    for (const QString& id : windows_of(pid, r.out)) {
        if (top.contains(id) || id == root) {
            continue;
        }
        const std::optional<QRect> rect = window_geometry(id);
        if (rect && !rect->isEmpty() && rect->width() < 200) {
            return Window{id, {}, *rect};
        }
    }
    return std::nullopt;
}

namespace {
bool choose_tray_entry(const Varzano& app, const QString& key) {
    const std::optional<Window> icon = tray_icon(app.pid());
    if (!icon) {
        return false;
    }
    // The menu shows as one more window of the client, so the count is taken before the right
    // click.
    const qsizetype before = app.windows().size();
    if (!xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), icon->id,
                  QString::number(icon->geometry.width() / 2),
                  QString::number(icon->geometry.height() / 2), QStringLiteral("click"),
                  QStringLiteral("3")})
             .ok()) {
        return false;
    }
    if (!wait_until([&] { return app.windows().size() > before; }, 5000)) {
        return false;
    }
    // In a menu without a current entry Down goes to the first, Up to the last.
    return press_keys({key, QStringLiteral("Return")});
}
} // namespace

bool choose_tray_show(const Varzano& app) {
    return choose_tray_entry(app, QStringLiteral("Down"));
}

// Relies on exit being the last entry of the tray menu, as choose_tray_show() relies on its entry
// being the first.
bool choose_tray_exit(const Varzano& app) {
    return choose_tray_entry(app, QStringLiteral("Up"));
}

// Measures how much of the window is the message box's ground colour. A solid block of 10 by 10 px
// counts 6 times 6, or 36, because points within 4 px of its right or lower edge have no partner;
// a line one pixel wide counts 0.
int message_box_pixels(const Window& login) {
    // Points of the ground with ground 4 px to their right and below: the
    // faint edges of red text (the connection warning) match the colour in
    // lines one pixel thin, never in an area.
    const QImage image = grab(login);
    const QColor ground(0xFF, 0xF5, 0xF5);
    const auto is_ground = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::abs(c.red() - ground.red()) <= 2 && std::abs(c.green() - ground.green()) <= 2 &&
               std::abs(c.blue() - ground.blue()) <= 2;
    };
    int n = 0;
    // The limits keep x + 4 and y + 4 inside the image; for a null image neither loop runs.
    for (int y = 0; y + 4 < image.height(); ++y) {
        for (int x = 0; x + 4 < image.width(); ++x) {
            n += is_ground(x, y) && is_ground(x + 4, y) && is_ground(x, y + 4);
        }
    }
    return n;
}

QRect sidebar_area(const QImage& main) {
    // The sidebar is the right-hand 240 px; what is left of it holds the pages.
    return QRect(main.width() - 240, 0, 240, main.height());
}

// Searches downwards from the given y in the middle column of the pages. A card is taken to start
// where that pixel and the one 100 px below are both pure white. In a window 1240 px wide the
// pages take 1000, the column is 500 and the card is 952 px wide from x = 24.
std::optional<QRect> first_inbox_card(const QImage& main, int from) {
    const int pages = main.width() - sidebar_area(main).width();
    // Stops 112 px above the bottom, so the second probe stays inside the image and the whole card
    // fits.
    for (int y = from; y < main.height() - 112; ++y) {
        if (main.pixelColor(pages / 2, y) == Qt::white &&
            main.pixelColor(pages / 2, y + 100) == Qt::white) {
            return QRect(24, y, pages - 48, 112);
        }
    }
    return std::nullopt;
}

std::optional<QPoint> first_inbox_row(const QImage& main, int from) {
    const std::optional<QRect> card = first_inbox_card(main, from);
    if (!card) {
        return std::nullopt;
    }
    // 56 px is half of the card's height of 112.
    return QPoint(card->center().x(), card->top() + 56);
}

// The counterpart of parts_settled() in pixels: two captures in a row must be equal. A failed
// capture gives a null image and does not count.
bool settled(const Window& window) {
    QImage last;
    return wait_until(
        [&] {
            const QImage now = grab(window);
            const bool same = !now.isNull() && now == last;
            last = now;
            return same;
        },
        5000);
}

QProcessEnvironment client_environment() {
    // Includes the display, home folders and bus address that Display and Session put into this
    // process's environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Settings from the developer's own shell must not reach the client; tests add the ones they
    // need afterwards.
    for (const char* name :
         {"KESTROVA_DEMO_MODE", "KESTROVA_API_BASE_URL", "KESTROVA_SITE_BASE_URL",
          "KESTROVA_SYNC_ENABLED", "KESTROVA_DISABLE_TLS_VERIFY", "KESTROVA_HTTP_TIMEOUT"}) {
        env.remove(QString::fromLatin1(name));
    }
    return env;
}

QProcessEnvironment demo_environment() {
    QProcessEnvironment env = client_environment();
    env.insert(QStringLiteral("KESTROVA_DEMO_MODE"), QStringLiteral("1"));
    return env;
}

MockService::~MockService() {
    stop();
    // Tokens are collected after the service has stopped, when its list is complete, and before
    // secrets_dir_ is destroyed with the file in it.
    leak_scan().take_token_file(secrets_dir_.filePath(QStringLiteral("issued-tokens")));
}

bool MockService::start(const QStringList& args) {
#ifdef MOCK_SERVICE_EXECUTABLE
    // Passwords and the token file are made known to the leak scan before the service starts, so
    // the scan knows what to look for.
    note_passwords(args);
    const QString tokens = secrets_dir_.filePath(QStringLiteral("issued-tokens"));
    leak_scan().watch_token_file(tokens);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!ChildProgram::start(QStringLiteral(MOCK_SERVICE_EXECUTABLE),
                             QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                         QStringLiteral("--issued-tokens"), tokens} +
                                 args,
                             env)) {
        return false;
    }
    // Both addresses are printed, one line each, once the server listens.
    static const QRegularExpression api(QStringLiteral("API base: (\\S+)\n"));
    // The newline in the pattern keeps a line that has only partly arrived from matching with a
    // shortened address.
    static const QRegularExpression site(QStringLiteral("Site base: (\\S+)\n"));
    if (!wait_until([&] { return site.match(QString::fromUtf8(output())).hasMatch(); }, 20000)) {
        return false;
    }
    const QString text = QString::fromUtf8(output());
    api_base_ = api.match(text).captured(1);
    site_base_ = site.match(text).captured(1);
    port_ = QUrl(api_base_).port();
    // The wait looked for the site address only, so a missing API address or port is caught here.
    return !api_base_.isEmpty() && !site_base_.isEmpty() && port_ > 0;
#else
    (void)args;
    return false;
#endif
}

// Sends one request to the service's control endpoint. An empty object means the request failed,
// was refused, or was answered with something other than an object.
QJsonObject MockService::control(const QJsonObject& body) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(10, 0);
    const auto reply =
        client.Post("/__control", QJsonDocument(body).toJson().toStdString(), "application/json");
    if (!reply || reply->status != 200) {
        return {};
    }
    return QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
}

// Sends a GET when the form is empty and a POST otherwise; the action goes into the query in both
// cases. The status is not looked at, so the body of an error reply is returned like any other,
// and only a failed transport or unreadable JSON gives an empty object.
QJsonObject MockService::call(const QString& action, const QString& token,
                              const QList<std::pair<QString, QString>>& form,
                              const QList<std::pair<QString, QString>>& query) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(10, 0);
    httplib::Headers headers;
    if (!token.isEmpty()) {
        headers.emplace("Authorization", "Bearer " + token.toStdString());
    }
    QUrlQuery parameters;
    for (const auto& [k, v] : query) {
        parameters.addQueryItem(k, v);
    }
    parameters.addQueryItem(QStringLiteral("action"), action);
    // The client object already holds host and port, so only the path of the API address is used.
    // Full encoding keeps spaces and other special characters in values from breaking the request
    // line.
    const std::string path = QUrl(api_base_).path().toStdString() + "?" +
                             parameters.toString(QUrl::FullyEncoded).toStdString();
    httplib::Params params;
    for (const auto& [k, v] : form) {
        params.emplace(k.toStdString(), v.toStdString());
    }
    const httplib::Result reply =
        form.isEmpty() ? client.Get(path, headers) : client.Post(path, headers, params);
    if (!reply) {
        return {};
    }
    return QJsonDocument::fromJson(QByteArray::fromStdString(reply->body)).object();
}

QProcessEnvironment MockService::client_environment() const {
    // The qualification is needed: inside the class the plain name finds this method, which would
    // then call itself.
    QProcessEnvironment env = e2e::client_environment();
    env.insert(QStringLiteral("KESTROVA_API_BASE_URL"), api_base_);
    env.insert(QStringLiteral("KESTROVA_SITE_BASE_URL"), site_base_);
    return env;
}

namespace {
// Lookup, clearing and storing share these attributes, so they all address the same keyring entry.
QStringList credential_attributes() {
    return {QStringLiteral("service"), QString::fromLatin1(CREDENTIAL_SERVICE),
            QStringLiteral("username"), QString::fromLatin1(CREDENTIAL_USER)};
}
} // namespace

std::optional<QByteArray> stored_credential() {
    const ToolResult r = run_tool(QStringLiteral("secret-tool"),
                                  QStringList{QStringLiteral("lookup")} + credential_attributes());
    // A failed lookup and an empty secret both count as nothing stored.
    if (!r.ok() || r.out.isEmpty()) {
        return std::nullopt;
    }
    return r.out;
}

bool clear_stored_credential() {
    run_tool(QStringLiteral("secret-tool"),
             QStringList{QStringLiteral("clear")} + credential_attributes());
    // Judged by looking the entry up again, not by the exit status of the clearing.
    return !stored_credential().has_value();
}

bool store_credential(const QByteArray& secret) {
    // The secret goes in through standard input and so does not appear on a command line. It is
    // then read back and must be the same byte for byte.
    return run_tool(QStringLiteral("secret-tool"),
                    QStringList{QStringLiteral("store"), QStringLiteral("--label=e2e")} +
                        credential_attributes(),
                    15000, secret)
               .ok() &&
           stored_credential() == secret;
}

QString TrayHost::start() {
    const QString trayer = tool_path(QStringLiteral("trayer"));
    if (trayer.isEmpty()) {
        return QStringLiteral("trayer is not installed (scripts/setup.sh test)");
    }
    if (!ChildProgram::start(
            trayer,
            {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
             QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
             QStringLiteral("--height"), QStringLiteral("28"), QStringLiteral("--transparent"),
             QStringLiteral("false"), QStringLiteral("--tint"), QStringLiteral("0xE5EAF2")},
            QProcessEnvironment::systemEnvironment())) {
        return QStringLiteral("trayer did not start");
    }
    // Its panel is mapped once it holds the tray selection.
    if (!wait_until([&] { return !visible_windows(pid()).isEmpty() || !running(); }, 10000) ||
        !running()) {
        // Reached on a timeout and also when the tray program ended by itself, which stops the
        // wait early; its output is added to explain which.
        return QStringLiteral("trayer did not put up a tray: ") + QString::fromUtf8(output());
    }
    return {};
}

} // namespace e2e
