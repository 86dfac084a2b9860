/*
 * Connects the process to the platform's instance marker and picks the window to show when another
 * start happens. The guard holds the marker from construction until close(), and a request
 * arriving through it ends in activate_own_window(), which searches this process's widgets. A
 * second start calls activate_existing_varzano_window() instead, which hands the same titles to
 * the platform layer.
 */
#include "app/platform/single_instance.h"

#include "app/utils/diag.h"

#include <QApplication>
#include <QWidget>

const QString SINGLE_INSTANCE_MUTEX_NAME =
    QStringLiteral("Local\\VarzanoDesktop_6D5A6E7F_91D9_4B35_9804_34FEAEB9D21A");
const QStringList WINDOW_TITLE_CANDIDATES{QStringLiteral("Varzano"), QStringLiteral("ورزانو")};

SingleInstanceGuard::SingleInstanceGuard(const QString& mutex_name, QObject* parent)
    : QObject(parent)
    , marker_(native::open_instance_marker(mutex_name.toStdString(), [] {
        diag(QStringLiteral("SingleInstance"),
             QStringLiteral("Another start asked to show this window."));
        activate_own_window();
    })) {}

SingleInstanceGuard::~SingleInstanceGuard() {
    close();
}

void SingleInstanceGuard::close() {
    marker_->close();
}

bool activate_own_window() {
    // Titles form the outer loop, so a window with an earlier title wins over one with a later
    // title, whatever order Qt lists them in.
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
    std::vector<std::string> titles;
    for (const QString& title : WINDOW_TITLE_CANDIDATES) {
        titles.push_back(title.toStdString());
    }
    native::activate_running_instance(mutex_name.toStdString(), titles,
                                      QGuiApplication::applicationDisplayName().toStdString());
}
