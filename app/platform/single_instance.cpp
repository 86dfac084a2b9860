#include "app/platform/single_instance.h"

#include "app/utils/diag.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

#ifdef _WIN32
#include "app/platform/win/single_instance_win.h"
#else
#include <unistd.h>
#endif

const QString SINGLE_INSTANCE_MUTEX_NAME =
    QStringLiteral("Local\\VarzanoDesktop_6D5A6E7F_91D9_4B35_9804_34FEAEB9D21A");
const QStringList WINDOW_TITLE_CANDIDATES{QStringLiteral("Varzano"), QStringLiteral("ورزانو")};

namespace {
constexpr char ACTIVATE_MESSAGE[] = "activate\n";

QString user_tag() {
#ifdef _WIN32
    return QString();
#else
    return QString::number(getuid());
#endif
}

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
} // namespace

QString local_endpoint_name(const QString& mutex_name) {
    const QByteArray digest =
        QCryptographicHash::hash(mutex_name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("varzano-") + user_tag() + QLatin1Char('-') + QString::fromLatin1(digest);
}

SingleInstanceGuard::SingleInstanceGuard(const QString& mutex_name, QObject* parent)
    : QObject(parent)
    , name_(mutex_name) {
#ifdef _WIN32
    const win::NamedMutex m = win::create_named_mutex(mutex_name.toStdWString());
    if (m.handle == nullptr) {
        throw SingleInstanceError("CreateMutexW failed with Windows error " +
                                  std::to_string(m.last_error));
    }
    handle_ = m.handle;
    already_running_ = m.last_error == ERROR_ALREADY_EXISTS;
#else
    lock_ = std::make_unique<QLockFile>(lock_path(mutex_name));
    lock_->setStaleLockTime(0); // only a dead holder makes a lock stale
    if (lock_->tryLock(0)) {
        listen_for_activation();
        return;
    }
    if (lock_->error() == QLockFile::LockFailedError) {
        already_running_ = true;
        lock_.reset();
        return;
    }
    throw SingleInstanceError("could not create the instance lock at " +
                              lock_path(mutex_name).toStdString());
#endif
}

SingleInstanceGuard::~SingleInstanceGuard() {
    close();
}

bool SingleInstanceGuard::is_open() const {
    return handle_ != nullptr || lock_ != nullptr;
}

void SingleInstanceGuard::close() {
#ifdef _WIN32
    if (handle_ != nullptr) {
        win::close_handle(handle_);
        handle_ = nullptr;
    }
#endif
    if (server_ != nullptr) {
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    if (lock_) {
        lock_->unlock();
        lock_.reset();
    }
}

void SingleInstanceGuard::listen_for_activation() {
    const QString name = endpoint_path(name_);
    // We hold the lock, so a socket left behind is a crashed run's.
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name)) {
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket =
                   server_ != nullptr ? server_->nextPendingConnection() : nullptr) {
            connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                if (socket->readAll().contains("activate")) {
                    diag(QStringLiteral("SingleInstance"),
                         QStringLiteral("Another start asked to show this window."));
                    activate_own_window();
                }
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool activate_own_window() {
    for (const QString& title : WINDOW_TITLE_CANDIDATES) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowTitle() != title || !w->isWindow()) {
                continue;
            }
            if (w->isMinimized()) {
                w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
                w->showNormal();
            } else {
                w->show();
            }
            w->raise();
            w->activateWindow();
            return true;
        }
    }
    return false;
}

void activate_existing_varzano_window(const QString& mutex_name) {
#ifdef _WIN32
    (void)mutex_name;
    std::vector<std::wstring> titles;
    for (const QString& t : WINDOW_TITLE_CANDIDATES) {
        titles.push_back(t.toStdWString());
    }
    win::activate_window_by_titles(titles);
#else
    QLocalSocket socket;
    socket.connectToServer(endpoint_path(mutex_name));
    if (!socket.waitForConnected(1000)) {
        return;
    }
    socket.write(ACTIVATE_MESSAGE);
    socket.waitForBytesWritten(1000);
    socket.waitForDisconnected(1000);
#endif
}
