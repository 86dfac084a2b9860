#pragma once

// One instance per user session. On Windows a named mutex marks the running
// instance; elsewhere a per-user lock file does (a crashed holder's stale
// lock is taken over) and a local socket lets a second start ask the first to
// bring its window to the front.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QLocalServer;
class QLockFile;

inline constexpr unsigned long ERROR_ALREADY_EXISTS = 183;
extern const QString SINGLE_INSTANCE_MUTEX_NAME;
// Titles a second start looks for, in order.
extern const QStringList WINDOW_TITLE_CANDIDATES;

class SingleInstanceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    // Throws SingleInstanceError when the guard cannot be created.
    explicit SingleInstanceGuard(const QString& mutex_name, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    bool already_running() const { return already_running_; }
    bool is_open() const;

public Q_SLOTS:
    void close();

private:
    void listen_for_activation();

    bool already_running_ = false;
    QString name_;
    void* handle_ = nullptr;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// Brings the running instance's window to the front; best effort.
void activate_existing_varzano_window(const QString& mutex_name = SINGLE_INSTANCE_MUTEX_NAME);

// Restores, raises and activates this process's top-level window whose title
// is one of the candidates. Returns whether one was found.
bool activate_own_window();

// Per-user name of the local endpoint derived from the mutex name.
QString local_endpoint_name(const QString& mutex_name);
