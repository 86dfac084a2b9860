#pragma once

// The service itself: each call is one HTTP request to the configured
// address on a kept session of the pool, and what comes back (or does not)
// is mapped to a reply object or an ApiError.

#include "app/api/api_transport.h"
#include "app/config.h"

#include <memory>

class HttpSessionPool;

class HttpTransport : public ApiTransport {
public:
    explicit HttpTransport(const AppConfig& config);
    ~HttpTransport() override;

    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    QJsonObject perform(const ApiCall& call) override;
    // Closes every HTTP session made so far; a later call opens a new one.
    void close() override;

private:
    const AppConfig config_;
    const std::unique_ptr<HttpSessionPool> sessions_;
};
