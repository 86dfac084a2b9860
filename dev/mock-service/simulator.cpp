/*
 * Produces visitor activity on a background thread that runs tick() once per period. A tick posts
 * the message of the conversation left typing by the tick before, may open a new conversation,
 * marks the next one as typing and may flip one visitor's presence. The typing line of one tick
 * thus becomes a message in the next. mutex_ guards only the stop flag, while tick() holds the
 * store's mutex for its whole step.
 */
#include "simulator.h"

#include "crypto.h"
#include "media.h"
#include "seed.h"
#include "store.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace mock {

VisitorSimulator::VisitorSimulator(Store& store, double period_seconds)
    : store_(store)
    , period_(period_seconds)
    , rng_(std::random_device{}())
    , lines_(visitor_line) {}

// Call before start(): lines_ is replaced without a lock, while tick() reads it on the simulator's
// thread.
void VisitorSimulator::set_lines(std::function<QString(bool, int)> lines) {
    lines_ = std::move(lines);
}

VisitorSimulator::~VisitorSimulator() {
    stop();
}

void VisitorSimulator::start() {
    thread_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            // The wait returns true only once stop_ is set; running out of time returns false and
            // leads to a tick. A period of 0.5 waits 500 ms.
            if (wake_.wait_for(lock, std::chrono::milliseconds(qint64(period_ * 1000)),
                               [this] { return stop_; })) {
                break;
            }
            // mutex_ is released for the tick, so stop() can raise the flag meanwhile; the loop
            // condition sees it after relocking.
            lock.unlock();
            tick();
            lock.lock();
        }
    });
}

void VisitorSimulator::stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // The thread is not joinable if it never started or was already joined, so stop() may be
    // followed by the destructor's own call.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void VisitorSimulator::tick() {
    std::lock_guard lock(store_.mutex);
    if (store_.stopping) {
        return;
    }
    // The visitor who was typing sends their message.
    qint64 wrote = 0;
    // typing_conversation_ starts at 0, while new conversations are numbered from 1, so the first
    // tick has no pending writer.
    if (Conversation* c = store_.conversation(typing_conversation_)) {
        const auto v = store_.visitors.find(c->visitor_id);
        const bool persian =
            v == store_.visitors.end() || v->second.name.isEmpty() || is_persian(v->second.name);
        Message m;
        m.conversation_id = c->id;
        m.sender = QStringLiteral("visitor");
        m.delivered = true;
        if (rng_() % 10 == 0) {
            // Now and then a picture instead of words.
            Attachment a;
            a.key = QString::fromLatin1(random_hex(8));
            a.name = QStringLiteral("photo-%1.png").arg(store_.next_attachment_id);
            a.content_type = QStringLiteral("image/png");
            a.kind = QStringLiteral("image");
            a.bytes = make_png(240, 160, rng_() & 0xFFFFFF, rng_() & 0xFFFFFF);
            m.attachment_id = store_.add_attachment(a);
        } else {
            m.body = lines_(persian, line_++);
        }
        if (v != store_.visitors.end()) {
            v->second.online = true;
            wrote = v->first;
        }
        store_.post_message(m);
    }
    typing_conversation_ = 0;

    // Now and then a new visitor opens a conversation.
    if (rng_() % 8 == 0) {
        const bool persian = rng_() % 3 != 0;
        Visitor v;
        v.id = store_.next_visitor_id++;
        v.name =
            persian ? QStringLiteral("مهمان %1").arg(v.id) : QStringLiteral("Guest %1").arg(v.id);
        v.channel = persian ? QStringLiteral("whatsapp") : QStringLiteral("web");
        v.online = true;
        store_.visitors[v.id] = v;
        Conversation c;
        c.id = store_.next_conversation_id++;
        c.ticket_id = QStringLiteral("#C-%1").arg(10300 + c.id);
        c.channel = v.channel;
        c.visitor_id = v.id;
        c.inbox_id = persian ? 1 : 2;
        c.created_at = now_seconds();
        // Stored before its first message, because post_message() updates the conversation that
        // the message names.
        store_.conversations[c.id] = c;
        Message m;
        m.conversation_id = c.id;
        m.sender = QStringLiteral("visitor");
        m.body = lines_(persian, 2 + 3 * line_++);
        m.delivered = true;
        store_.post_message(m);
    }

    // Someone else starts typing, mostly in the busiest conversations.
    std::vector<Conversation*> open;
    // Pointers into a std::map stay valid here, as nothing is inserted or erased until they are
    // last used.
    for (auto& [id, c] : store_.conversations) {
        if (c.status != QLatin1String("closed")) {
            open.push_back(&c);
        }
    }
    std::sort(open.begin(), open.end(), [](const Conversation* a, const Conversation* b) {
        return a->last_message_at > b->last_message_at;
    });
    if (!open.empty()) {
        // The pick is among the 12 most recently active: 40 open conversations give a window of
        // 12, five give 5.
        const size_t window = std::min<size_t>(open.size(), 12);
        Conversation* c = open[rng_() % window];
        // Half the time it is the conversation an operator has open.
        Conversation* viewed = store_.conversation(store_.last_viewed_conversation);
        if (viewed && viewed->status != QLatin1String("closed") && rng_() % 2 == 0) {
            c = viewed;
        }
        const auto v = store_.visitors.find(c->visitor_id);
        const QString name = v == store_.visitors.end() || v->second.name.isEmpty()
                                 ? QStringLiteral("بازدیدکننده")
                                 : v->second.name;
        c->typing = name + QStringLiteral(" در حال نوشتن…");
        // Lasts 1.5 s beyond the period, so the typing line is still valid when the next tick
        // posts: a period of 4 gives 5500 ms.
        c->typing_until_ms = now_ms() + qint64(period_ * 1000) + 1500;
        typing_conversation_ = c->id;
    }

    // A visitor's presence changes now and then, but one who has just written
    // is online.
    if (!store_.visitors.empty() && rng_() % 3 == 0) {
        auto it = store_.visitors.begin();
        std::advance(it, rng_() % store_.visitors.size());
        if (it->first != wrote) {
            it->second.online = !it->second.online;
        }
    }
    // Typing and presence were changed in place, so the revision is raised here for the state
    // writer.
    store_.touch();
}

} // namespace mock
