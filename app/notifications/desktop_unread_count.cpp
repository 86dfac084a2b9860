/*
 * Passes the unread total from AppState to the desktop through native::show_unread_count. Changes
 * in the total are handed over only when they differ from shown_, while the window's Show event
 * and the taskbar button message hand it over again regardless, since the button may be new and
 * carry no count.
 */
#include "app/notifications/desktop_unread_count.h"

#include "app/platform/native.h"
#include "app/state/app_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

DesktopUnreadCount::DesktopUnreadCount(AppState& state, QWidget& window, QObject* parent)
    : QObject(parent)
    , state_(state)
    , window_(window) {
    connect(&state_, &AppState::unread_changed, this, [this](int total) {
        if (total != shown_) {
            show_count(total);
        }
    });
    window_.installEventFilter(this);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installNativeEventFilter(this);
    }
    show_count(state_.total_unread());
}

DesktopUnreadCount::~DesktopUnreadCount() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
    }
    // The window is on its way out: only the launcher, which needs none, is told.
    if (shown_ > 0) {
        native::show_unread_count(DESKTOP_ENTRY, 0, 0);
    }
}

bool DesktopUnreadCount::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Show) {
        show_count(state_.total_unread());
    }
    return QObject::eventFilter(watched, event);
}

bool DesktopUnreadCount::nativeEventFilter(const QByteArray& event_type, void* message,
                                           qintptr* result) {
    (void)result;
    if (event_type == "windows_generic_MSG" && native::is_taskbar_button_created(message)) {
        show_count(state_.total_unread());
    }
    // False lets the message carry on to Qt and other filters; it is only observed here.
    return false;
}

void DesktopUnreadCount::show_count(qint64 count) {
    shown_ = count;
    // internalWinId gives 0 while the window has no native handle, whereas winId would force one
    // to be created.
    native::show_unread_count(DESKTOP_ENTRY, static_cast<std::uintptr_t>(window_.internalWinId()),
                              count);
}
