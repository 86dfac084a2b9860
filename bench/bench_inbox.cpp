// The inbox's hot path: the real ConversationsPage applying replies of 50
// realistic rows (Persian and English visitors, cached pictures), shown
// offscreen with the application's fonts and style sheet. Each figure is
// one reply applied plus the event-loop turns that lay out and repaint what
// it changed:
//   1. every row new (a tab switch);
//   2. a poll in which nothing changed (only the server's `now` moved);
//   3. a poll in which 3 of the 50 rows changed;
//   4. a poll in which nothing changed with 200 rows loaded (four pages);
// then, when the development server is built, the CPU time of one minute of
// idle polling on the inbox against it (the real 3 s timer, HTTP and JSON).
// Usage: bench_inbox [runs] [idle seconds]   (idle seconds 0 skips the last part)

#include "app/api/mobile_api_client.h"
#include "app/background_task.h"
#include "app/models/conversation_list_model.h"
#include "app/pages/conversations/conversation_list_view.h"
#include "app/pages/conversations/conversation_row.h"
#include "app/pages/conversations/conversations_page.h"
#include "app/state/app_state.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/picture_loader.h"
#include "bench_application.h"
#include "support/dev_server.h"
#include "support/screenshots.h"
#include "support/scripted_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPaintEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Builds JSON replies from row ids and feeds them straight to a live page, timing each on the wall
// clock and on the thread's CPU clock. main first fills the picture cache, then runs four
// measurements on one Page in a fixed order, since the later ones rely on the rows already loaded
// and all share one rising seconds counter. measure asks its reply_for callback for the next reply
// before its clocks start. The idle part comes last, with a page of its own whose timer does the
// polling.
constexpr int ROWS = 50;
constexpr int LOADED_ROWS = 200;

// Counts the calling thread alone, so work done on other threads stays out of the cpu column. 2 s
// and 500000 ns give 2000.5 ms.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// User plus system time of all threads, so unlike thread_cpu_ms it also catches background work
// during idle polling.
double process_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// One sample per measured run in each vector, in milliseconds and in run order.
struct Figures {
    std::vector<double> wall;
    std::vector<double> cpu;

    // Sorts its own copy, then picks the index that is the share of the size, cut to a whole
    // number and capped at the last element: of 300 samples, 0.9 picks index 270 and 0.5 picks
    // 150. The vector must not be empty, as size() - 1 would wrap round; measure with at least one
    // run ensures that.
    static double at(std::vector<double> v, double share) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(double(v.size()) * share))];
    }
    // The target is only printed beside the figures; nothing is compared with it and the exit code
    // does not depend on it.
    void print(const char* what, double target) const {
        std::fprintf(
            stderr, "%-34s median %6.3f ms  p90 %6.3f ms  cpu median %6.3f ms  (target <= %g ms)\n",
            what, at(wall, 0.5), at(wall, 0.9), at(cpu, 0.5), target);
    }
};

// The address carries the whole image, so no server has to deliver it.
QString picture(QColor colour) {
    return QStringLiteral("data:image/png;base64,") +
           QString::fromLatin1(portrait_png(colour).toBase64());
}

const QStringList PERSIAN_NAMES = {"سارا کریمی", "مهدی رستمی", "نگار احمدی", "علی رضایی",
                                   "مریم حسینی", "رضا محمدی",  "زهرا موسوی", "حسین جعفری"};
const QStringList ENGLISH_NAMES = {"Daniel Brooks", "Emily Carter",  "Olivia Bennett",
                                   "James Walker",  "Sophia Turner", "Liam Foster"};
const QStringList PERSIAN_BODIES = {
    "سلام، مشکل پرداخت دارم", "لطفاً راهنمایی کنید، ارور می‌دهد",
    "سفارش من کی ارسال می‌شود؟", "ممنون از پیگیری شما، مشکل حل شد.",
    "کد تخفیف روی سبد خرید اعمال نمی‌شود"};
const QStringList ENGLISH_BODIES = {
    "I haven't received my order yet.", "Can I change the delivery address?",
    "The app crashes when I open the cart on Android 14.", "Thanks, that fixed it!"};

// The row depends on nothing but its arguments, so the same id and version give equal fields; the
// "nothing changed" polls rely on this. The version moves only the body and the unread count: id 5
// has body 1 and 0 unread at version 0, body 2 and 2 unread at version 1. pictures must not be
// empty, as its size is a divisor.
QJsonObject conversation(int id, const QStringList& pictures, int version) {
    // Two ids of every three are Persian: of ids 1 to 50, 33 are Persian and 17 English.
    const bool persian = id % 3 != 2;
    const QString name = persian ? PERSIAN_NAMES[id % PERSIAN_NAMES.size()]
                                 : ENGLISH_NAMES[id % ENGLISH_NAMES.size()];
    const QString body = persian ? PERSIAN_BODIES[(id + version) % PERSIAN_BODIES.size()]
                                 : ENGLISH_BODIES[(id + version) % ENGLISH_BODIES.size()];
    static const char* channels[] = {"whatsapp", "web", "telegram", "email", "tgacc"};
    static const char* priorities[] = {"high", "medium", "low", "none"};
    // The remainders mix the cases within one list. A picture goes to ids that leave 1 when
    // divided by 4, which is 13 of ids 1 to 50, and the others send null. Id 7 gets the time
    // 2025-05-14 15:07:00: day 15 - 1, hour 8 + 7, minute 7 padded to two digits.
    QJsonObject row{
        {"id", id},
        {"ticket_id", QStringLiteral("#C-%1").arg(10300 - id)},
        {"status", "open"},
        {"channel", channels[id % 5]},
        {"visitor_id", 1000 + id},
        {"visitor_name", name},
        {"visitor_phone", persian ? QStringLiteral("+98 912 %1 %2").arg(100 + id).arg(4000 + id)
                                  : QStringLiteral("+1 415 555 %1").arg(1000 + id)},
        {"visitor_online", id % 4 == 0},
        {"visitor_avatar",
         id % 4 == 1 ? QJsonValue(pictures[id % pictures.size()]) : QJsonValue(QJsonValue::Null)},
        {"last_body", body},
        {"last_sender", "visitor"},
        {"bot_active", id % 3},
        {"bot_label", id % 3 == 1 ? "AI Bot" : (id % 3 == 2 ? "Human takeover" : "")},
        {"assigned_user_id", 2 + id % 5},
        {"assigned_name", ENGLISH_NAMES[(id + 1) % ENGLISH_NAMES.size()]},
        {"inbox_id", 1 + id % 4},
        {"inbox_title", persian ? "Support FA" : "Website Chat"},
        {"priority", priorities[id % 4]},
        {"unread", (id + version) % 5 == 0 ? 0 : (id + version) % 4},
        {"last_message_at", QStringLiteral("2025-05-%1 %2:%3:00")
                                .arg(15 - id % 3)
                                .arg(8 + id % 10, 2, 10, QChar('0'))
                                .arg(id % 60, 2, 10, QChar('0'))},
        {"updated_at", "2025-05-15 09:30:00"}};
    return row;
}

// changed holds positions in the list, not ids: with first_id 1, position 4 is id 5. Rows not
// named there keep version 0 whatever version is passed.
QJsonObject reply(int first_id, const QStringList& pictures, int seconds,
                  const QList<int>& changed = {}, int version = 0, int count = ROWS) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        const int id = first_id + i;
        rows.append(conversation(id, pictures, changed.contains(i) ? version : 0));
    }
    // Minutes wrap at 60 and the hour stays 10, so 3725 seconds give 10:02:05. Two replies 3 s
    // apart still differ in `now`.
    return QJsonObject{{"ok", true},
                       {"conversations", rows},
                       {"now", QStringLiteral("2025-05-15 10:%1:%2")
                                   .arg(seconds / 60 % 60, 2, 10, QChar('0'))
                                   .arg(seconds % 60, 2, 10, QChar('0'))}};
}

// Several turns, because a layout request handled in one can post a resize or repaint for the
// next. The fixed count gives each run the same number of turns.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Standard output goes to /dev/null while measuring (the page prints the
// first record of every reply); the figures go to standard error.
class QuietStdout {
public:
    // Flushing first sends text already buffered to the real output instead of /dev/null. saved_
    // keeps that output open, and the extra descriptor can be closed because descriptor 1 now
    // refers to /dev/null by itself.
    QuietStdout() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    // Flushes before switching back, so text buffered during the quiet span still ends in
    // /dev/null.
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_ = -1;
};

// Members are destroyed in reverse order, so root, with the page created under it, goes while
// state and api still exist. Keep root declared after them. The raw page pointer is not deleted
// here, as its Qt parent owns it.
struct Page {
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    AppState state;
    QWidget root;
    ConversationsPage* page = nullptr;

    // The config is filled in before the client is built from it, so the client starts with the
    // final addresses.
    Page(const QString& api_base, const QString& site_base, int poll_ms, const QString& token) {
        config.api_base_url = api_base;
        config.site_base_url = site_base;
        config.conversation_poll_ms = poll_ms;
        api = std::make_unique<MobileApiClient>(config, token);
        page = new ConversationsPage(*api, state, &root);
        hold_page(root, page);
    }
    // Asks the view's model, so the number shows what the page took in and not what was sent. The
    // object name must match the one the page gives its list, since a failed findChild returns
    // null.
    int rows() const {
        return page->findChild<ConversationListView*>("conversationList")->model()->rowCount();
    }
};

// Makes ten more runs than asked and drops their samples: 300 runs mean 310 calls of reply_for,
// numbered from 0, and 300 samples. Building the reply is not timed.
Figures measure(Page& page, int runs, const std::function<QJsonObject(int)>& reply_for) {
    Figures figures;
    for (int run = 0; run < runs + 10; ++run) {
        const QJsonObject next = reply_for(run);
        const auto start = std::chrono::steady_clock::now();
        const double cpu = thread_cpu_ms();
        // Hands the reply over directly, so neither HTTP nor JSON parsing is in the figure.
        page.page->apply_conversations(next);
        settle();
        if (run >= 10) { // the first runs fill font and layout caches
            figures.cpu.push_back(thread_cpu_ms() - cpu);
            figures.wall.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    return figures;
}

// Sleeps in the event loop as the client does between events.
void run_event_loop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // exec sleeps until an event arrives; a loop that kept calling processEvents would burn CPU
    // time of its own and spoil the idle figure.
    loop.exec();
}

// Returns 0 when skipped too, so a server that cannot start does not fail the benchmark. seconds
// must be above 0, as it ends up in divisors; main checks this.
int idle_polling(int seconds) {
    DevServer server;
    if (!server.start()) {
        std::fprintf(stderr, "idle polling: skipped (%s)\n", qPrintable(server.error()));
        return 0;
    }
    AppConfig sign_in;
    sign_in.api_base_url = server.api_url();
    MobileApiClient login_client(sign_in);
    const QJsonObject login = login_client.login(DevServer::email(), DevServer::password());
    // Signing in was done by a separate client, and its token is handed on here. The token must be
    // present at this point, as it is dereferenced unchecked.
    Page page(server.api_url(), server.site_url(), 3000, *login_client.token());
    page.state.apply_login(login);
    QuietStdout quiet;
    page.root.show();
    run_event_loop(8000); // the first load and its pictures
    const int rows = page.rows();
    const double cpu = process_cpu_ms();
    run_event_loop(seconds * 1000);
    const double spent = process_cpu_ms() - cpu;
    // For 60 s and 30 ms spent: 60 / 3 is 20 polls, so 1.5 ms each. One percent of a core is 10 ms
    // per second, so 30 / 600 gives 0.05%.
    std::fprintf(stderr,
                 "idle polling against the development server: %d rows, %d s, process cpu %.1f ms "
                 "(%.2f ms per 3 s poll, %.3f%% of one core)\n",
                 rows, seconds, spent, spent / (seconds / 3.0), spent / (seconds * 10.0));
    page.root.hide();
    // Waits without a time limit for running tasks to end before the page, its client and the
    // server are destroyed on return.
    while (active_task_count() > 0) {
        run_event_loop(50);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    BenchApplication bench(argc, argv);
    QApplication& app = bench.app();
    // Fewer than 20 runs, or text that is no number, becomes 20.
    const int runs = argc > 1 ? std::max(20, atoi(argv[1])) : 300;
    const int idle_seconds = argc > 2 ? atoi(argv[2]) : 60;

    // Pictures in the cache before any row asks for them.
    QStringList pictures;
    for (const char* colour : {"#F97316", "#0EA5E9", "#22C55E", "#A855F7", "#EF4444", "#EAB308"}) {
        pictures << picture(QColor(colour));
    }
    int ready = 0;
    PictureLoader* loader = PictureLoader::instance();
    // Connected before the first fetch so that no finished picture goes uncounted. With app as the
    // context the lambda runs on the main thread, so ready needs no lock.
    QObject::connect(loader, &PictureLoader::picture_ready, &app, [&] { ++ready; });
    for (const QString& address : pictures) {
        // The size comes from the row's own avatar size and the screen's pixel ratio, to match
        // what the rows will draw.
        loader->fetch(address,
                      Avatar::picture_size(ConversationRow::AVATAR_SIZE, app.devicePixelRatio()),
                      AppConfig());
    }
    QElapsedTimer wait;
    wait.start();
    // Gives up after 5 s and carries on; a cached count below 6 in the printed heading then tells
    // that some pictures were not ready.
    while (ready < pictures.size() && wait.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    ScriptedServer server;
    // An empty list, so the page's own first load brings in no rows.
    server.script("conversations", ScriptedReply::json(R"({"ok":true,"conversations":[]})"));
    {
        // A poll interval of a billion milliseconds is over 11 days, so the timer does not disturb
        // the measurements.
        Page page(server.api_url(), server.origin() + "/", 1000000000, "bench-token");
        QuietStdout quiet;
        page.root.show();
        // Both conditions are needed: before the first request goes out there may be no active
        // task yet. Leaving early could let the empty reply arrive during a measurement and clear
        // the rows.
        while (active_task_count() > 0 || server.request_count() == 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        settle();

        int seconds = 0;
        // Even runs send ids 101 to 150 and odd runs 1 to 50. The sets do not overlap, so each
        // reply replaces every row.
        const Figures tab_switch = measure(
            page, runs, [&](int run) { return reply(run % 2 ? 1 : 101, pictures, seconds += 3); });
        // Puts ids 1 to 50 in place untimed, so the next measurement starts from the very rows it
        // will send.
        page.page->apply_conversations(reply(1, pictures, seconds += 3));
        settle();
        const Figures unchanged =
            measure(page, runs, [&](int) { return reply(1, pictures, seconds += 3); });
        // The version alternates between 1 and 2, so ids 5, 18 and 34 differ from the reply before
        // in each run, the first included, which follows version 0.
        const Figures three = measure(page, runs, [&](int run) {
            return reply(1, pictures, seconds += 3, {4, 17, 33}, 1 + run % 2);
        });
        // Read before the 200 rows are loaded, so the heading can show both counts.
        const int rows = page.rows();
        // Loads the 200 rows once outside the clocks; otherwise the first run would include adding
        // them.
        page.page->apply_conversations(reply(1, pictures, seconds += 3, {}, 0, LOADED_ROWS));
        settle();
        const Figures loaded = measure(
            page, runs, [&](int) { return reply(1, pictures, seconds += 3, {}, 0, LOADED_ROWS); });
        const int loaded_rows = page.rows();
        std::fprintf(stderr, "inbox: %d rows (then %d), %d runs each, pictures cached: %d\n", rows,
                     loaded_rows, runs, ready);
        tab_switch.print("all rows new (tab switch)", 8);
        unchanged.print("poll, nothing changed", 1);
        three.print("poll, 3 of 50 rows changed", 2);
        loaded.print("poll of 200 rows, nothing changed", 8);
        page.root.hide();
    }
    if (idle_seconds > 0) {
        return idle_polling(idle_seconds);
    }
    return 0;
}
