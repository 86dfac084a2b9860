#pragma once

// Load for benchmarks (--visitor-rate): visitors write at a steady rate,
// spread over every conversation of the workspace; one message in ten goes
// to the conversation an operator read last, so an open chat sees new lines
// too. Each message can be announced on standard output with its creation
// time in milliseconds, to measure how long it takes to reach the screen.

#include <QString>
#include <QtGlobal>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace mock {

class Store;

class VisitorStream {
public:
    // A visitor's line: whether the visitor writes Persian, and a counter.
    using Lines = std::function<QString(bool persian, int n)>;

    VisitorStream(Store& store, double messages_per_second, bool announce, Lines lines);
    ~VisitorStream();
    void start();
    void stop();
    // Posts one message now; returns its id, 0 when the workspace has no
    // conversation.
    qint64 post_one();

private:
    Store& store_;
    double rate_;
    bool announce_;
    Lines lines_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::mt19937 rng_;
    std::vector<qint64> ids_; // conversation ids, refreshed when their number changes
    int count_ = 0;
};

} // namespace mock
