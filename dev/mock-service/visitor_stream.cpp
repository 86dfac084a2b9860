/*
 * Posts visitor messages into the Store from one background thread. start() launches a loop that
 * sleeps until the next deadline and then calls post_one(); stop() sets a flag, wakes the loop and
 * joins it. mutex_ guards stop_, while the store's own mutex covers the conversations and the
 * choice of the next message.
 */
#include "visitor_stream.h"

#include "seed.h"
#include "store.h"

#include <chrono>
#include <cstdio>

namespace mock {

VisitorStream::VisitorStream(Store& store, double messages_per_second, bool announce, Lines lines)
    : store_(store)
    , rate_(messages_per_second)
    , announce_(announce)
    , lines_(lines ? std::move(lines) : Lines(visitor_line))
    , rng_(std::random_device{}()) {}

VisitorStream::~VisitorStream() {
    stop();
}

void VisitorStream::start() {
    thread_ = std::thread([this] {
        using clock = std::chrono::steady_clock;
        // A rate of 4 gives 250 ms between messages; the rate must be above zero.
        const auto period =
            std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / rate_));
        // Deadlines from the start, so a slow step is made up for and the
        // average rate holds.
        auto next = clock::now() + period;
        std::unique_lock lock(mutex_);
        // wait_until returns the predicate's value: false at the deadline, which posts a message,
        // and true once stop_ is set.
        while (!wake_.wait_until(lock, next, [this] { return stop_; })) {
            // Released while posting, so stop() can set its flag without waiting for the store.
            lock.unlock();
            post_one();
            lock.lock();
            next += period;
        }
    });
}

void VisitorStream::stop() {
    {
        // Setting the flag under the mutex keeps the loop from missing the wake-up between its
        // test and its sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Not joinable when start() never ran or an earlier stop() already joined.
    if (thread_.joinable()) {
        thread_.join();
    }
}

qint64 VisitorStream::post_one() {
    qint64 id = 0;
    qint64 conversation_id = 0;
    qint64 at_ms = 0;
    {
        std::lock_guard lock(store_.mutex);
        if (store_.stopping || store_.conversations.empty()) {
            return 0;
        }
        if (ids_.size() != store_.conversations.size()) {
            ids_.clear();
            for (const auto& [cid, c] : store_.conversations) {
                ids_.push_back(cid);
            }
        }
        conversation_id = ids_[rng_() % ids_.size()];
        // Counts 0, 10, 20 and so on override the random pick, provided the store still finds that
        // conversation.
        if (count_ % 10 == 0 && store_.conversation(store_.last_viewed_conversation)) {
            conversation_id = store_.last_viewed_conversation;
        }
        const Conversation& c = *store_.conversation(conversation_id);
        const auto v = store_.visitors.find(c.visitor_id);
        // An unknown visitor or one without a name counts as Persian.
        const bool persian =
            v == store_.visitors.end() || v->second.name.isEmpty() || is_persian(v->second.name);
        Message m;
        m.conversation_id = conversation_id;
        m.sender = QStringLiteral("visitor");
        m.delivered = true;
        m.body = lines_(persian, count_++);
        id = store_.post_message(m).id;
        at_ms = now_ms();
    }
    if (announce_) {
        std::printf("[mock] posted message=%lld conversation=%lld at_ms=%lld\n",
                    static_cast<long long>(id), static_cast<long long>(conversation_id),
                    static_cast<long long>(at_ms));
        // Flushed per line, so a program reading through a pipe sees it at once.
        std::fflush(stdout);
    }
    return id;
}

} // namespace mock
