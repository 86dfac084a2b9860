// Resident memory of the client with a long conversation open: the real
// main window against the scripted server, first with the inbox only, then
// with the pages a conversation reaches built and empty, then with a
// conversation of 5000 messages opened from the inbox and paged back to its
// first message (100 history pages of 50), then read through to the newest
// a screen at a time, the pictures of each screen shown. The figures are the
// growth of the process's resident set over the empty pages; "after trim"
// hands the allocator's free pages back first, which shows what is really
// held.
// Usage: bench_chat_memory [messages]

#include "app/api/mobile_api_client.h"
#include "app/conversation/open_conversation.h"
#include "app/main_window/main_window.h"
#include "app/models/message_model.h"
#include "app/pages/chat/chat_page.h"
#include "app/pages/conversations/conversations_page.h"
#include "app/state/app_state.h"
#include "app/widgets/common/picture_loader.h"
#include "app/widgets/messages/message_view.h"
#include "bench_application.h"
#include "bench_login.h"
#include "chat_bench_data.h"
#include "support/scripted_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

using chat_bench::bytes;

namespace {

// Messages per reply, used by the scripted server for both the first load and history, and by the
// wait for the first load.
constexpr int PAGE = 50;

// The second field of statm is the resident size in pages; with 4096-byte pages, 25600 of them
// give 100 MB.
double resident_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Spins an event loop instead of sleeping, so timers, network replies and painting go on
// meanwhile.
void run_for(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Processes events until done() holds. The condition is tested first, so one that is already true
// returns at once; false means that more than ms milliseconds went by.
bool wait_until(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    BenchApplication bench(argc, argv);
    const qint64 total = argc > 1 ? std::max(100, atoi(argv[1])) : 5000;
    const qint64 newest = 100000;
    const qint64 oldest = newest - total + 1;

    QJsonArray rows;
    for (int id = 7; id < 7 + 25; ++id) {
        rows.append(chat_bench::inbox_row(id));
    }
    const QByteArray inbox =
        bytes({{"ok", true}, {"conversations", rows}, {"now", "2025-05-15 10:00:00"}});
    ScriptedServer server;
    server.set_handler([&](const RecordedRequest& r) -> std::optional<ScriptedReply> {
        if (auto served = chat_bench::picture(r)) {
            return served;
        }
        const QString action = r.action();
        if (action == QLatin1String("conversations")) {
            return ScriptedReply::json(inbox);
        }
        if (action == QLatin1String("badge")) {
            return ScriptedReply::json(R"({"ok":true,"unread":3})");
        }
        if (action == QLatin1String("members")) {
            return ScriptedReply::json(R"({"ok":true,"members":[{"id":2,"name":"Sara Karimi"}]})");
        }
        if (action == QLatin1String("messages")) {
            if (r.query_value("after").toLongLong() != 0) {
                return ScriptedReply::json(R"({"ok":true,"messages":[],"has_more":true})");
            }
            return ScriptedReply::json(
                bytes({{"ok", true},
                       {"messages", chat_bench::messages(newest - PAGE + 1, newest, newest)},
                       {"has_more", true}}));
        }
        if (action == QLatin1String("history")) {
            const qint64 before = r.query_value("before").toLongLong();
            const qint64 from = std::max(oldest, before - PAGE);
            return ScriptedReply::json(
                bytes({{"ok", true},
                       {"messages", chat_bench::messages(from, before - 1, newest)},
                       {"has_more", from > oldest}}));
        }
        return ScriptedReply::json(R"({"ok":true})");
    });

    AppConfig config;
    config.api_base_url = server.api_url();
    config.site_base_url = server.origin() + "/";
    MobileApiClient api(config, BENCH_TOKEN);
    AppState state;
    state.apply_login(bench_login());
    MainWindow window(api, state, nullptr, false, config);
    window.show();
    run_for(3000); // the inbox loads, the badge reconciles, pictures and fonts settle
    const double inbox_only = resident_mb();
    malloc_trim(0);
    const double inbox_only_trimmed = resident_mb();

    // The window builds a page when it is first needed: build the ones a
    // conversation reaches, so the growth below is the conversation's own.
    window.show_page(QStringLiteral("chat"));
    window.show_page(QStringLiteral("ticket"));
    window.show_page(QStringLiteral("conversations"));
    run_for(1000);
    const double pages_built = resident_mb();
    malloc_trim(0);
    const double pages_built_trimmed = resident_mb();

    auto* inbox_page =
        qobject_cast<ConversationsPage*>(window.page(QStringLiteral("conversations")));
    Q_EMIT inbox_page->open_conversation(rows.first().toObject());
    auto* chat = qobject_cast<ChatPage*>(window.page(QStringLiteral("chat")));
    MessageView* timeline = chat->findChild<MessageView*>("timeline");
    OpenConversation& conversation = window.conversation();
    if (!wait_until([&] {
            return timeline->model()->rowCount() == PAGE && !conversation.loading_messages();
        })) {
        std::fprintf(stderr, "the first load did not arrive\n");
        return 1;
    }
    QElapsedTimer paging;
    paging.start();
    int pages = 1;
    while (conversation.has_more()) {
        const int before = timeline->model()->rowCount();
        timeline->verticalScrollBar()->setValue(0);
        if (!wait_until([&] {
                return timeline->model()->rowCount() > before && !conversation.loading_messages();
            })) {
            std::fprintf(stderr, "history page %d did not arrive\n", pages);
            return 1;
        }
        ++pages;
    }
    const double paging_ms = paging.elapsed();
    run_for(2000);
    const double with_chat = resident_mb();
    malloc_trim(0);
    const double with_chat_trimmed = resident_mb();

    // Read through to the newest message a screen at a time, each screen's
    // pictures shown before the next: what the loader keeps of them is at
    // its most.
    QScrollBar* bar = timeline->verticalScrollBar();
    PictureLoader* loader = PictureLoader::instance();
    for (int y = 0; y <= bar->maximum(); y += bar->pageStep()) {
        bar->setValue(y);
        timeline->viewport()->repaint();
        wait_until([&] { return loader->pending_count() == 0; });
    }
    run_for(1000);
    const double read_through = resident_mb();
    malloc_trim(0);
    const double read_through_trimmed = resident_mb();

    std::printf("chat memory: %d messages in %d pages (paged back in %.0f ms)\n",
                timeline->model()->rowCount(), pages, paging_ms);
    std::printf("  inbox only:                  %7.1f MB resident (%.1f MB after trim)\n",
                inbox_only, inbox_only_trimmed);
    std::printf("  chat and ticket pages built: %7.1f MB resident (%.1f MB after trim)\n",
                pages_built, pages_built_trimmed);
    std::printf("  conversation open, paged:    %7.1f MB resident (%.1f MB after trim)\n",
                with_chat, with_chat_trimmed);
    std::printf("  growth:                      %7.1f MB (%.1f MB after trim)  (target <= 40 MB)\n",
                with_chat - pages_built, with_chat_trimmed - pages_built_trimmed);
    std::printf("  read through, pictures shown:%7.1f MB resident (%.1f MB after trim), %d "
                "pictures kept in %.1f MB\n",
                read_through, read_through_trimmed, loader->cache_count(),
                double(loader->cache_bytes()) / (1024.0 * 1024.0));
    std::printf("  growth:                      %7.1f MB (%.1f MB after trim)  (target <= 40 MB)\n",
                read_through - pages_built, read_through_trimmed - pages_built_trimmed);
    return timeline->model()->rowCount() == total ? 0 : 1;
}
