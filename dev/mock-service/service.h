#pragma once

// The development server: the mobile API at /api/mobile.php, attachments
// and avatars under the site root, and the fault-injection control endpoint
// at /__control, all on one loopback port.

#include "model.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <vector>

namespace mock {

class Store;
class Faults;

struct ServiceOptions {
    int port = 0; // 0 picks a free port
    bool tls = false;
    std::vector<Account> accounts; // empty: the default development account
    qint64 token_lifetime_seconds = 30 * 86400;
    QString state_file;                   // empty: memory only
    QString issued_tokens_file;           // empty: tokens are kept only as hashes
    double simulate_visitors_seconds = 0; // 0: off
    double visitor_rate = 0;              // visitor messages per second; 0: off
    int conversations = 0;                // conversations of a fresh seed; 0: the usual 66
    bool hostile = false;                 // hostile texts, kinds and addresses
    int long_conversation = 0;            // messages of the extra long conversation; 0: none
    bool control = true;
    int max_wait_seconds = 30;
    QJsonObject faults; // initial faults, in the control endpoint's form
    qint64 max_body_bytes = 6 * 1024 * 1024;
    int threads = 64;
    int keep_alive_seconds = 30; // an idle kept connection is closed after this
    bool log_requests = false;
};

class MockService {
public:
    explicit MockService(ServiceOptions options);
    ~MockService();

    MockService(const MockService&) = delete;
    MockService& operator=(const MockService&) = delete;

    // Loads or seeds the state, binds 127.0.0.1 and starts serving.
    // Throws std::runtime_error when it cannot.
    void start();
    void stop();

    int port() const;
    QString origin() const;      // http(s)://127.0.0.1:PORT
    QString api_base() const;    // origin + /api/mobile.php
    QString site_base() const;   // origin + /
    QByteArray cert_pem() const; // the TLS certificate, empty without TLS

    Store& store();
    Faults& faults();
    // Writes the state file now (no-op without one).
    void save_state();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace mock
