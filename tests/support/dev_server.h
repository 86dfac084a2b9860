#pragma once

// The development server (the built mock-service program) as a child
// process on a free port, for widget tests that want a realistic workspace:
// dozens of conversations and visitors, members, and the status actions.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class DevServer {
public:
    DevServer() = default;
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Starts the program and waits for its address lines; false when it
    // could not be started (the reason is in `error()`).
    bool start(const QStringList& extra_args = {});
    QString api_url() const { return api_url_; }
    QString site_url() const { return site_url_; }
    QString error() const { return error_; }

    // POST to the control endpoint (faults, expired tokens); the reply
    // object, empty on failure.
    QJsonObject control(const QJsonObject& body) const;

    // The account the server is seeded with.
    static QString email() { return QStringLiteral("sara@varzano.test"); }
    static QString password() { return QStringLiteral("varzano-dev"); }

private:
    QProcess process_;
    QString api_url_;
    QString site_url_;
    QString error_;
};
