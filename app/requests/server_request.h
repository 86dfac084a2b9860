#pragma once

// One kind of request of an owner (the inbox load, a conversation's
// messages, a close button's call, the splash's session check, the unread
// reconciliation): at most one runs at a time, an outcome meant for a state
// the owner has since left is dropped, and failures take the owner's route.
// Owners have one shape:
//
//     if (!load_.start([api, id] { return api->messages(id); },
//                      [this](const QJsonObject& reply) { apply(reply); },
//                      {.still_current = [this, id] { return conversation_id_ == id; }}))
//         return; // one is running; the call is dropped, not queued
//
// Outcomes arrive on the GUI thread through the event queue, and only while
// the owner exists; nothing is cancelled. A request's outcome is stale when
// a later `restart` has begun or its `still_current` says no. Stale results
// and stale failures other than authentication failures are dropped; an
// authentication failure ends the session whatever it was meant for.
// `finished` runs for every request, stale or not, after `busy()` has been
// updated: owner-wide state (a button enabled again, a loading bar, a
// follow-up call) belongs there.

#include "app/background_task.h"
#include "app/requests/failure_route.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Outside the class: Clang cannot take `= {}` of a nested struct with member
// initializers as a default argument of the enclosing class.
struct ServerRequestOptions {
    // Asked when the outcome arrives; false drops it.
    std::function<bool()> still_current = {};
    // Always, after the result or failure has been handled.
    std::function<void()> finished = {};
    // Replaces the route's `failed` for this request (an empty function
    // makes the failure silent apart from its diagnostic line).
    std::optional<std::function<void(const QString&)>> failed = std::nullopt;
};

class ServerRequest {
public:
    using Options = ServerRequestOptions;

    // Lives as long as `owner` (a member of it); outcomes that arrive once
    // the owner has gone are dropped.
    ServerRequest(QObject* owner, FailureRoute route);

    ServerRequest(const ServerRequest&) = delete;
    ServerRequest& operator=(const ServerRequest&) = delete;

    // A request of this kind is running (stale ones do not count).
    bool busy() const { return busy_; }

    // Runs `fn` on the pool unless one is running; false when dropped.
    template <typename Fn, typename OnResult>
    bool start(Fn fn, OnResult on_result, Options options = {}) {
        if (busy_) {
            return false;
        }
        launch(std::move(fn), std::move(on_result), std::move(options));
        return true;
    }

    // Runs `fn` even when one is running; that one's outcome is dropped.
    template <typename Fn, typename OnResult>
    void restart(Fn fn, OnResult on_result, Options options = {}) {
        launch(std::move(fn), std::move(on_result), std::move(options));
    }

    // Drops the outcome of whatever is running; `busy()` is false at once.
    void forget();

    const FailureRoute& route() const { return route_; }

private:
    template <typename Fn, typename OnResult>
    void launch(Fn fn, OnResult on_result, Options options) {
        const quint64 generation = begin();
        auto shared = std::make_shared<Options>(std::move(options));
        using R = std::invoke_result_t<Fn>;
        auto deliver = [this, generation, shared,
                        on_result = std::move(on_result)](auto&... value) {
            if (is_current(generation, *shared)) {
                on_result(value...);
            }
        };
        auto fail = [this, generation, shared](std::exception_ptr error) {
            failed(generation, *shared, error);
        };
        auto finish = [this, generation, shared] { end(generation, *shared); };
        if constexpr (std::is_void_v<R>) {
            run_in_thread(
                owner_, std::move(fn), [deliver]() mutable { deliver(); }, fail, finish);
        } else {
            run_in_thread(
                owner_, std::move(fn), [deliver](R& value) mutable { deliver(value); }, fail,
                finish);
        }
    }

    quint64 begin();
    bool is_current(quint64 generation, const Options& options) const;
    void failed(quint64 generation, const Options& options, std::exception_ptr error);
    void end(quint64 generation, const Options& options);

    QPointer<QObject> owner_;
    FailureRoute route_;
    quint64 generation_ = 0;
    bool busy_ = false;
};
