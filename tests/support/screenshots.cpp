#include "support/screenshots.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

QString screenshot_path(const QString& name) {
    QDir dir(QStringLiteral(VARZANO_SOURCE_DIR));
    const QString path =
        dir.filePath(QStringLiteral("build/screenshots/") + name + QStringLiteral(".png"));
    // Names may hold a folder ("ticket/demo").
    QFileInfo(path).dir().mkpath(QStringLiteral("."));
    return path;
}

QString save_screenshot(QWidget& widget, const QString& name) {
    const QString path = screenshot_path(name);
    return widget.grab().save(path) ? path : QString();
}
