#pragma once

// Lends keep-alive HTTP sessions to whichever thread makes a call, so the
// connection a call leaves open is the next call's, from any thread; calls
// that overlap get sessions of their own. The session idle for the shortest
// time goes first, since its connection is the likeliest to still be open.
// All sessions share one HttpShare, so a new connection resumes a TLS session.

#include "app/platform/http_session.h"

#include <memory>
#include <mutex>
#include <vector>

class HttpShare;

class HttpSessionPool {
public:
    explicit HttpSessionPool(std::vector<HttpHeader> default_headers);
    ~HttpSessionPool();

    HttpSessionPool(const HttpSessionPool&) = delete;
    HttpSessionPool& operator=(const HttpSessionPool&) = delete;

    // Safe from any thread; blocks for the call.
    HttpResponse perform(const HttpRequest& request);

    // Ends the running calls together and closes every session made so far;
    // later calls get fresh sessions.
    void close();

private:
    std::shared_ptr<HttpSession> take();
    void give_back(std::shared_ptr<HttpSession> session);

    const std::vector<HttpHeader> default_headers_;
    const std::shared_ptr<HttpShare> share_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<HttpSession>> idle_; // the most recently used last
    std::vector<std::weak_ptr<HttpSession>> made_;   // every session, for close()
};
