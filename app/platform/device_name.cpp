#include "app/platform/device_name.h"

#include <QStringList>
#include <QSysInfo>

namespace {

// Windows 11 still reports itself as "10"; only its build number tells.
constexpr int FIRST_WINDOWS_11_BUILD = 22000;

int build_number(const QString& kernel_version) {
    // Windows gives "10.0.22631"; the build is the third part.
    const QStringList parts = kernel_version.split(QLatin1Char('.'));
    if (parts.size() < 3) {
        return 0;
    }
    bool ok = false;
    const int build = parts.at(2).toInt(&ok);
    return ok ? build : 0;
}

} // namespace

QString device_name_from(const QString& host_name, const QString& release,
                         const QString& kernel_version, bool is_windows) {
    QString name_of_release = release.isEmpty() ? QStringLiteral("Windows") : release;
    if (is_windows && build_number(kernel_version) >= FIRST_WINDOWS_11_BUILD) {
        name_of_release = QStringLiteral("11");
    }
    const QString host = host_name.isEmpty() ? QStringLiteral("Windows PC") : host_name;
    return host + QStringLiteral(" - Windows ") + name_of_release;
}

QString default_device_name() {
#ifdef Q_OS_WIN
    constexpr bool is_windows = true;
#else
    constexpr bool is_windows = false;
#endif
    return device_name_from(QSysInfo::machineHostName(), QSysInfo::productVersion(),
                            QSysInfo::kernelVersion(), is_windows);
}
