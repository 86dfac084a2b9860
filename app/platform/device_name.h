#pragma once

#include <QString>

// "NAME - Windows RELEASE", with "Windows PC" for an unknown name and
// "Windows" for an unknown release.
QString device_name_from(const QString& host_name, const QString& release);

// The label sent with a sign-in, from what the platform layer reports.
QString default_device_name();
