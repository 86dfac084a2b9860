#include "support/screenshots.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

QString screenshot_path(const QString& name) {
    QDir dir(QStringLiteral(VARZANO_SOURCE_DIR));
    dir.mkpath(QStringLiteral("build/screenshots"));
    return dir.filePath(QStringLiteral("build/screenshots/") + name + QStringLiteral(".png"));
}

QString save_screenshot(QWidget& widget, const QString& name) {
    const QString path = screenshot_path(name);
    return widget.grab().save(path) ? path : QString();
}
