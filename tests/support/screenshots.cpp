/*
 * Hosts a page, tells when its pictures are in and writes its render to disk, with a drawn
 * portrait to serve as a picture.
 */
#include "support/screenshots.h"

#include "app/widgets/common/picture_loader.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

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
    // grab() renders the widget itself, so nothing has to be on a screen.
    return widget.grab().save(path) ? path : QString();
}

bool pictures_arrived() {
    // Waiting, downloading and decoding all count as on the way.
    const PictureLoader* loader = PictureLoader::instance();
    // Without a loader no picture was asked for, so there is nothing to wait for.
    return loader == nullptr || loader->pending_count() == 0;
}

// The layout makes `page` a child of `root`, which then deletes it; `root` must not have a layout
// yet.
void hold_page(QWidget& root, QWidget* page, QSize size) {
    root.setObjectName(QStringLiteral("appRoot"));
    root.resize(size);
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

QByteArray portrait_png(QColor colour) {
    QImage image(96, 96, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setBrush(colour.lighter(150));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(28, 14, 40, 40));
    // Runs from row 58 to 118 in a picture 96 high, so the lower edge cuts it off into shoulders;
    // both ellipses centre on column 48.
    painter.drawEllipse(QRect(14, 58, 68, 60));
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
