/*
 * Makes a path absolute, then walks it from the root one step at a time and replaces links as it
 * meets them.
 */
#include "app/utils/normalized_path.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString expand_home(const QString& path) {
    if (path == u'~') {
        return QDir::homePath();
    }
    // "~name" does not match and is treated as a relative path.
    if (path.startsWith(QStringLiteral("~/"))) {
        return QDir::homePath() + path.mid(1);
    }
    return path;
}

} // namespace

QString normalized_path(const QString& path) {
    const QString absolute = QDir::current().absoluteFilePath(expand_home(path));
    // Step by step, so that ".." after a symbolic link leaves the link's target.
    QString resolved = QDir::rootPath();
    for (const QString& part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u'.') {
            continue;
        }
        if (part == QStringLiteral("..")) {
            // With /a/link pointing to /b/c, "/a/link/.." arrives here as /b/c and gives /b.
            resolved = QFileInfo(resolved).path();
            continue;
        }
        resolved = QDir(resolved).filePath(part);
        const QFileInfo info(resolved);
        // exists() follows the link: a dangling one keeps its own name, as canonicalFilePath would
        // return an empty string.
        if (info.isSymLink() && info.exists()) {
            resolved = info.canonicalFilePath();
        }
    }
    return QDir::cleanPath(resolved);
}

QString normalized_path(const std::filesystem::path& path) {
    return normalized_path(QString::fromStdString(path.string()));
}
