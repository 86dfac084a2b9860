/*
 * Builds the device label from the host name and release reported by the platform layer, each with
 * its own fallback when empty.
 */
#include "app/platform/device_name.h"

#include "app/platform/native.h"

QString device_name_from(const QString& host_name, const QString& release) {
    const QString host = host_name.isEmpty() ? QStringLiteral("Windows PC") : host_name;
    const QString name_of_release = release.isEmpty() ? QStringLiteral("Windows") : release;
    // "DESK" and "11" give "DESK - Windows 11".
    return host + QStringLiteral(" - Windows ") + name_of_release;
}

QString default_device_name() {
    const native::SystemFacts facts = native::system_facts();
    return device_name_from(QString::fromStdString(facts.host_name),
                            QString::fromStdString(facts.release));
}
