#include "app/platform/native.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantMap>

namespace native {

// The launcher-entry signal that docks and launchers (Dash to Dock, Plank,
// KDE's task manager) read: Update(app_uri, {count, count-visible}) from any
// object under /com/canonical/unity/launcherentry/.
bool show_unread_count(const std::string& desktop_entry, std::uintptr_t window, long long count) {
    (void)window;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || desktop_entry.empty()) {
        return false;
    }
    const QString entry = QString::fromStdString(desktop_entry);
    QString object = entry;
    for (QChar& c : object) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80)) {
            c = u'_';
        }
    }
    QDBusMessage update = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/") + object,
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    const QVariantMap properties{{QStringLiteral("count"), qint64(count > 0 ? count : 0)},
                                 {QStringLiteral("count-visible"), count > 0}};
    update << QStringLiteral("application://") + entry << properties;
    return bus.send(update);
}

// Launchers need no window for the count.
bool is_taskbar_button_created(const void* message) {
    (void)message;
    return false;
}

} // namespace native
