/*
 * Runs each call on a session taken from the idle list, or on a new one when none is usable, and
 * puts it back afterwards. One mutex guards both lists but is not held during a transfer, so calls
 * can overlap. The weak list lets close() reach sessions that are out on a call, which the idle
 * list no longer holds.
 */
#include "app/platform/http_session_pool.h"

#include "app/platform/http_share.h"

HttpSessionPool::HttpSessionPool(std::vector<HttpHeader> default_headers)
    : default_headers_(std::move(default_headers))
    , share_(std::make_shared<HttpShare>()) {}

HttpSessionPool::~HttpSessionPool() {
    close();
}

HttpResponse HttpSessionPool::perform(const HttpRequest& request) {
    std::shared_ptr<HttpSession> session = take();
    HttpResponse reply = session->perform(request);
    give_back(std::move(session));
    return reply;
}

std::shared_ptr<HttpSession> HttpSessionPool::take() {
    {
        std::lock_guard lock(mutex_);
        while (!idle_.empty()) {
            std::shared_ptr<HttpSession> session = std::move(idle_.back());
            idle_.pop_back();
            // One handed back while close() ran may have been closed since.
            if (!session->is_closed()) {
                return session;
            }
        }
    }
    auto session = std::make_shared<HttpSession>(default_headers_, share_);
    std::lock_guard lock(mutex_);
    // Dropped sessions leave expired entries behind; clearing them here keeps the list from
    // growing with each session made.
    std::erase_if(made_, [](const auto& weak) { return weak.expired(); });
    made_.push_back(session);
    return session;
}

void HttpSessionPool::give_back(std::shared_ptr<HttpSession> session) {
    std::lock_guard lock(mutex_);
    // A session that close() reached while it was lent out is dropped here instead of being lent
    // again.
    if (!session->is_closed()) {
        idle_.push_back(std::move(session));
    }
}

void HttpSessionPool::close() {
    std::vector<std::weak_ptr<HttpSession>> made;
    std::vector<std::shared_ptr<HttpSession>> idle;
    {
        std::lock_guard lock(mutex_);
        // Emptying both lists under the lock lets the waits below run without it, so calls that
        // start or finish meanwhile are not held up.
        made.swap(made_);
        idle.swap(idle_);
    }
    // Every running call is told first, so they all end together and the
    // waits below are short, not one after another.
    std::vector<std::shared_ptr<HttpSession>> live;
    for (const auto& weak : made) {
        if (auto session = weak.lock()) {
            session->interrupt();
            live.push_back(std::move(session));
        }
    }
    for (const auto& session : live) {
        session->close();
    }
}
