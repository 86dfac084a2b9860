/*
 * Decides by a lock file which process is the running instance, and lets others reach it through a
 * local socket. The process that takes the lock also listens; one that finds it held reports
 * already_running() and can call activate_running_instance(), which connects, sends a short
 * message and waits for the holder to hang up. Both paths derive from local_endpoint_name(), so
 * both processes must use the same marker name. Requests arrive as Qt signals, so the holder's
 * thread needs a running event loop.
 */
#include "app/platform/unix/instance_unix.h"

#include "app/platform/native.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <unistd.h>

namespace {

constexpr char ACTIVATE_MESSAGE[] = "activate\n";
constexpr int ACTIVATION_WAIT_MS = 1000;

// Without a runtime folder the files go to the temporary folder, where the user id in their names
// keeps users apart.
QString runtime_dir() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return dir.isEmpty() ? QDir::tempPath() : dir;
}

QString lock_path(const QString& mutex_name) {
    return QDir(runtime_dir()).filePath(local_endpoint_name(mutex_name) + QStringLiteral(".lock"));
}

// Beside the lock, so each login session has its own endpoint; a bare name
// would be one socket in the shared temporary folder for every session of
// the user.
QString endpoint_path(const QString& mutex_name) {
    return QDir(runtime_dir()).filePath(local_endpoint_name(mutex_name));
}

class LockFileMarker : public native::InstanceMarker {
public:
    LockFileMarker(const QString& name, std::function<void()> on_activation_request)
        : name_(name)
        , on_activation_request_(std::move(on_activation_request)) {
        lock_ = std::make_unique<QLockFile>(lock_path(name));
        lock_->setStaleLockTime(0); // only a dead holder makes a lock stale
        if (lock_->tryLock(0)) {
            listen();
            return;
        }
        // LockFailedError means another process has the lock; any other error, such as a folder
        // without write permission, means no marker could be made, and throws.
        const bool held = lock_->error() == QLockFile::LockFailedError;
        lock_.reset();
        if (!held) {
            throw native::InstanceError("could not create the instance lock at " +
                                        lock_path(name).toStdString());
        }
        already_running_ = true;
    }
    ~LockFileMarker() override { close(); }

    bool already_running() const override { return already_running_; }
    bool is_open() const override { return lock_ != nullptr; }

    // The server goes before the lock: closing it removes the socket file, and a new holder that
    // already had the lock could lose the socket it had just made.
    void close() override {
        // Deleting the server also deletes its connections.
        server_.reset();
        if (lock_) {
            lock_->unlock();
            lock_.reset();
        }
    }

private:
    void listen() {
        const QString path = endpoint_path(name_);
        // We hold the lock, so a socket left behind is a crashed run's.
        QLocalServer::removeServer(path);
        server_ = std::make_unique<QLocalServer>();
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        // Without a socket the lock still marks this instance; later starts just cannot ask it to
        // show its window.
        if (!server_->listen(path)) {
            server_.reset();
            return;
        }
        QLocalServer* server = server_.get();
        QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
            while (QLocalSocket* socket = server->nextPendingConnection()) {
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                    if (socket->readAll().contains("activate") && on_activation_request_) {
                        on_activation_request_();
                    }
                    // Hanging up ends the asking process's waitForDisconnected().
                    socket->disconnectFromServer();
                });
                QObject::connect(socket, &QLocalSocket::disconnected, socket,
                                 &QObject::deleteLater);
            }
        });
    }

    QString name_;
    std::function<void()> on_activation_request_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    bool already_running_ = false;
};

} // namespace

// Hashing gives a part of fixed length, free of the backslash a marker name may hold. User id 1000
// gives "varzano-1000-" and the first 16 of the digest's 40 hex digits, 29 characters in all.
QString local_endpoint_name(const QString& mutex_name) {
    const QByteArray digest =
        QCryptographicHash::hash(mutex_name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("varzano-") + QString::number(getuid()) + QLatin1Char('-') +
           QString::fromLatin1(digest);
}

namespace native {

std::unique_ptr<InstanceMarker> open_instance_marker(const std::string& name,
                                                     std::function<void()> on_activation_request) {
    return std::make_unique<LockFileMarker>(QString::fromStdString(name),
                                            std::move(on_activation_request));
}

// Blocks for up to ACTIVATION_WAIT_MS at each of three waits, so about three seconds at worst.
// Once connected the result is true, even if a later wait times out.
bool activate_running_instance(const std::string& name, const std::vector<std::string>& titles,
                               const std::string& display_name) {
    // The holder knows its own windows and titles.
    (void)titles;
    (void)display_name;
    QLocalSocket socket;
    socket.connectToServer(endpoint_path(QString::fromStdString(name)));
    if (!socket.waitForConnected(ACTIVATION_WAIT_MS)) {
        return false;
    }
    socket.write(ACTIVATE_MESSAGE);
    socket.waitForBytesWritten(ACTIVATION_WAIT_MS);
    socket.waitForDisconnected(ACTIVATION_WAIT_MS);
    return true;
}

} // namespace native
