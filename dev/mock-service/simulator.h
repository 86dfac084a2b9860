#pragma once

// Live traffic for `make live`: every period a visitor who was typing sends
// a message, another visitor starts typing, now and then a new visitor opens
// a conversation and someone comes online or leaves.

#include <QString>
#include <QtGlobal>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace mock {

class Store;

class VisitorSimulator {
public:
    VisitorSimulator(Store& store, double period_seconds);
    ~VisitorSimulator();
    void start();
    void stop();
    // One step, also used by tests.
    void tick();
    // What visitors write; the usual lines unless set.
    void set_lines(std::function<QString(bool persian, int n)> lines);

private:
    Store& store_;
    double period_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::mt19937 rng_;
    qint64 typing_conversation_ = 0;
    int line_ = 0;
    std::function<QString(bool, int)> lines_;
};

} // namespace mock
