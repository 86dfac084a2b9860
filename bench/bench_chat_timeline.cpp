// The conversation page's timeline: the real ChatPage against the scripted
// server, shown offscreen with the application's fonts and style sheet, on
// realistic messages (mixed senders, a fifth with files, Persian and
// English). Each figure runs from the call to a laid-out timeline that has
// painted what changed (as the client's event loop paints it), the loopback
// request and the JSON on the pool included; "gui cpu" is the GUI thread's
// own share.
//   1. the first load of 500 messages;
//   2. a history page of 50 above 500, the view kept where it was;
//   3. one message appended by a poll (at the bottom, and while the view is
//      higher up), and one appended directly (a send's or an upload's reply).
//   4. a search over the 500 messages: a query typed (found and marked), and
//      a move to the older match.
// The conversation opens with unread messages (their divider drawn).
// Usage: bench_chat_timeline [runs] [first|history|poll|append|search|all]
//        [jalali] [search]
// (one part only; jalali: dates and times in the Solar Hijri calendar;
// search: history pages and polls arrive while a search marks its matches)

#include "app/api/mobile_api_client.h"
#include "app/conversation/open_conversation.h"
#include "app/models/message_model.h"
#include "app/pages/chat/chat_page.h"
#include "app/pages/chat/conversation_search.h"
#include "app/utils/label_calendar.h"
#include "app/widgets/common/picture_loader.h"
#include "app/widgets/messages/message_view.h"
#include "bench_application.h"
#include "chat_bench_data.h"
#include "support/scripted_server.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using chat_bench::bytes;

namespace {

constexpr qint64 NEWEST = 100000;
constexpr int FIRST_LOAD = 500;
constexpr int PAGE = 50;
constexpr int WARM_UP = 5;

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Figures {
    std::vector<double> wall;
    std::vector<double> cpu;

    static double at(std::vector<double> v, double share) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, size_t(double(v.size()) * share))];
    }
    void print(const char* what, double target) const {
        std::printf("%-44s median %7.3f ms  p90 %7.3f ms  gui cpu median %7.3f ms  (target <= %g "
                    "ms)\n",
                    what, at(wall, 0.5), at(wall, 0.9), at(cpu, 0.5), target);
    }
};

// Counts the timeline's paints.
class Paints : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
};
Paints* paints = nullptr;

// Runs the event loop until `done` and the timeline has painted what changed,
// as the client would.
void until(const std::function<bool()>& done) {
    const int before = paints->count;
    while (!done() || paints->count == before) {
        // Sleeps until an event comes, as the client's loop does.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

template <typename Fn> void measure(Figures& figures, int run, Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = thread_cpu_ms();
    fn();
    if (run >= WARM_UP) {
        figures.cpu.push_back(thread_cpu_ms() - cpu);
        figures.wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
}

} // namespace

int main(int argc, char** argv) {
    BenchApplication bench(argc, argv);
    const int runs = argc > 1 ? std::max(10, atoi(argv[1])) : 40;
    QString only = argc > 2 ? QString::fromLatin1(argv[2]) : QString();
    if (only == QLatin1String("all")) {
        only.clear();
    }
    bool searching = false;
    for (int i = 3; i < argc; ++i) {
        if (QLatin1String(argv[i]) == QLatin1String("jalali")) {
            set_label_calendar(LabelCalendar::Jalali);
            std::printf("calendar: jalali\n");
        } else if (QLatin1String(argv[i]) == QLatin1String("search")) {
            searching = true;
            std::printf("a search marks its matches\n");
        }
    }
    auto part = [&only](const char* name) { return only.isEmpty() || only == QLatin1String(name); };
    // The offscreen platform says so each time a shown window's hints change.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (!text.contains(QLatin1String("propagateSizeHints"))) {
            std::fprintf(stderr, "%s%s\n", type >= QtWarningMsg ? "warning: " : "",
                         qPrintable(text));
        }
    });

    const QByteArray first_load =
        bytes({{"ok", true},
               {"messages", chat_bench::messages(NEWEST - FIRST_LOAD + 1, NEWEST, NEWEST)},
               {"has_more", true},
               {"typing", ""},
               {"visitor",
                QJsonObject{{"name", "سارا محمدی"}, {"online", true}, {"channel", "whatsapp"}}},
               {"conversation",
                QJsonObject{{"status", "open"}, {"priority", "high"}, {"assigned_user_id", 2}}}});
    ScriptedServer server;
    server.set_handler([&](const RecordedRequest& r) -> std::optional<ScriptedReply> {
        if (auto served = chat_bench::picture(r)) {
            return served;
        }
        const QString action = r.action();
        if (action == QLatin1String("messages")) {
            const qint64 after = r.query_value("after").toLongLong();
            if (after == 0) {
                return ScriptedReply::json(first_load);
            }
            return ScriptedReply::json(
                bytes({{"ok", true},
                       {"messages", chat_bench::messages(after + 1, after + 1, after + 1)}}));
        }
        if (action == QLatin1String("history")) {
            const qint64 before = r.query_value("before").toLongLong();
            return ScriptedReply::json(
                bytes({{"ok", true},
                       {"messages", chat_bench::messages(before - PAGE, before - 1, NEWEST)},
                       {"has_more", true}}));
        }
        if (action == QLatin1String("members")) {
            return ScriptedReply::json(R"({"ok":true,"members":[{"id":2,"name":"Sara Karimi"}]})");
        }
        return ScriptedReply::json(R"({"ok":true})");
    });

    AppConfig config;
    config.api_base_url = server.api_url();
    config.site_base_url = server.origin() + "/";
    config.message_poll_ms = 3600000;
    MobileApiClient api(config, QStringLiteral("bench-token"));
    OpenConversation conversation(api);
    ChatPage page(conversation);
    page.resize(1330, 940);
    page.show();
    MessageView* timeline = page.findChild<MessageView*>("timeline");
    MessageModel* model = timeline->model();
    Paints counter;
    paints = &counter;
    timeline->viewport()->installEventFilter(&counter);
    // Opened with unread messages: the divider is drawn, the view starts at
    // it and polled messages wait below, counted on the new-messages button.
    const QJsonObject record{
        {"id", 7}, {"visitor_name", "سارا محمدی"}, {"channel", "whatsapp"}, {"unread", 12}};
    auto open = [&] {
        conversation.open(record);
        until([&] { return model->rowCount() == FIRST_LOAD && !conversation.loading_messages(); });
    };

    // Found in every few messages, Persian and English.
    const QStringList queries{QStringLiteral("سفارش"), QStringLiteral("order")};
    auto* field = page.findChild<QLineEdit*>("searchField");
    auto search = [&](const QString& query) {
        page.search().open();
        field->setText(query);
        until([] { return true; });
    };
    // An opening closes the search.
    auto open_searching = [&] {
        open();
        if (searching) {
            search(queries.front());
        }
    };

    Figures first;
    for (int run = 0; part("first") && run < runs + WARM_UP; ++run) {
        measure(first, run, open);
    }

    Figures history;
    int moved = 0;
    for (int run = 0; part("history") && run < runs + WARM_UP; ++run) {
        open_searching();
        QScrollBar* bar = timeline->verticalScrollBar();
        bar->setValue(PAGE);
        const qint64 top_id = model->id(0);
        int top = 0;
        measure(history, run, [&] {
            bar->setValue(0); // asks for the page; it arrives later
            top = timeline->visual_rect(0).top();
            until([&] {
                return model->rowCount() == FIRST_LOAD + PAGE && !conversation.loading_messages();
            });
        });
        if (model->id(PAGE) != top_id || timeline->visual_rect(PAGE).top() != top) {
            ++moved;
        }
    }

    Figures typed;
    Figures moved_on;
    int matches = 0;
    if (part("search")) {
        open();
        for (int run = 0; run < runs + WARM_UP; ++run) {
            measure(typed, run, [&] { search(queries.at(run % 2)); });
            measure(moved_on, run, [&] {
                page.search().older();
                until([] { return true; });
            });
        }
        matches = page.search().count();
        page.search().close();
    }

    open_searching();
    // At the bottom the view follows and paints the message; higher up it
    // stays and the new-messages button counts it.
    Figures polled;
    Figures polled_above;
    for (Figures* figures : {&polled, &polled_above}) {
        if (figures == &polled) {
            timeline->scroll_to_bottom();
        } else {
            timeline->verticalScrollBar()->setValue(timeline->verticalScrollBar()->maximum() / 2);
        }
        for (int run = 0; part("poll") && run < runs + WARM_UP; ++run) {
            const int rows = model->rowCount();
            measure(*figures, run, [&] {
                page.poll();
                until([&] {
                    return model->rowCount() == rows + 1 && !conversation.loading_messages();
                });
            });
        }
    }
    Figures appended;
    qint64 next = conversation.last_id() + 1;
    for (int run = 0; part("append") && run < runs + WARM_UP; ++run) {
        const QJsonObject message = chat_bench::message(next, next);
        ++next;
        measure(appended, run, [&] {
            conversation.messages().append(message);
            timeline->scroll_to_bottom();
            until([] { return true; });
        });
    }

    std::printf("chat timeline (%d runs, view %dx%d)\n", runs, timeline->viewport()->width(),
                timeline->viewport()->height());
    if (PictureLoader* loader = PictureLoader::instance()) {
        std::printf("  pictures shown from the site: %d cached, %.1f MB\n", loader->cache_count(),
                    double(loader->cache_bytes()) / (1024.0 * 1024.0));
    }
    if (part("first")) {
        first.print("first load of 500 messages", 100);
    }
    if (part("history")) {
        history.print("history page of 50 above 500", 16);
        std::printf("%-44s %d of %d runs\n", "  ... the view moved", moved, runs + WARM_UP);
    }
    if (part("poll")) {
        polled.print("one message by a poll", 2);
        polled_above.print("one message by a poll, read higher up", 2);
    }
    if (part("append")) {
        appended.print("one message appended (send or upload reply)", 2);
    }
    if (part("search")) {
        typed.print("search typed over 500 messages", 16);
        std::printf("%-44s %d\n", "  ... matches of the last query", matches);
        moved_on.print("search, to the older match", 16);
    }
    return 0;
}
