/*
 * Points descriptor 1 at a temporary file, so writes that bypass stdio are captured too; the
 * destructor puts the saved descriptor back before it deletes the file.
 */
#include "support/stdout_capture.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

StdoutCapture::StdoutCapture()
    : path_(QDir::temp().filePath("varzano-stdout-" + QUuid::createUuid().toString(QUuid::Id128))) {
    // Text still buffered goes to the old output, not into the capture.
    std::fflush(stdout);
    saved_fd_ = dup(STDOUT_FILENO);
    const int fd = open(path_.toLocal8Bit().constData(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    dup2(fd, STDOUT_FILENO);
    close(fd);
}

StdoutCapture::~StdoutCapture() {
    std::fflush(stdout);
    dup2(saved_fd_, STDOUT_FILENO);
    close(saved_fd_);
    QFile::remove(path_);
}

QString StdoutCapture::text() const {
    std::fflush(stdout);
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(f.readAll());
}
