#pragma once

// The demo session behind the API client: every action is answered from
// the sample data and nothing goes out. What the operator does stays for
// the session's next calls (a sent message is in the next `messages`, a
// closed conversation reads closed, an assignment moves it between tabs);
// a sign-in or sign-out starts the sample data afresh. The start-up check,
// the inbox, the timeline, sending and uploads answer after the pause their
// screens have always shown; everything else at once.

#include "app/api/api_transport.h"

#include <condition_variable>
#include <memory>
#include <mutex>

class DemoSession;

class DemoTransport : public ApiTransport {
public:
    DemoTransport();
    ~DemoTransport() override;

    DemoTransport(const DemoTransport&) = delete;
    DemoTransport& operator=(const DemoTransport&) = delete;

    // An action the service does not have fails as the service's would.
    QJsonObject perform(const ApiCall& call) override;
    // Pauses under way end at once; later calls do not pause.
    void close() override;

private:
    void pause(int ms);

    std::mutex mutex_;
    std::condition_variable closing_;
    bool closed_ = false;
    const std::unique_ptr<DemoSession> session_;
};
