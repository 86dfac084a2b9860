#pragma once

#include <QString>

// "NAME - Windows RELEASE" from the parts the system reports. Kept apart from
// QSysInfo so the rules can be checked with any inputs.
QString device_name_from(const QString& host_name, const QString& release,
                         const QString& kernel_version, bool is_windows);

// The label sent with a sign-in, from this machine's QSysInfo.
QString default_device_name();
