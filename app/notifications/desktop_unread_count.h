#pragma once

// Keeps the count that the desktop shows on the program's own entry (the
// launcher entry's count on Linux, an overlay badge on the taskbar button on
// Windows) at the unread total, and takes it away with the window.

#include <QAbstractNativeEventFilter>
#include <QObject>

class AppState;
class QWidget;

class DesktopUnreadCount : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // The desktop file the launcher knows the program by.
    static constexpr char DESKTOP_ENTRY[] = VARZANO_DESKTOP_ID ".desktop";

    DesktopUnreadCount(AppState& state, QWidget& window, QObject* parent = nullptr);
    ~DesktopUnreadCount() override;

    // The count last handed to the desktop.
    qint64 shown() const { return shown_; }

    // Windows' word that the taskbar button exists: the count is handed over again.
    bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

protected:
    // A taskbar button exists only once its window is shown: the count is
    // handed over again then.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_count(qint64 count);

    AppState& state_;
    QWidget& window_;
    qint64 shown_ = -1;
};
