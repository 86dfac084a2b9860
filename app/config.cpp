#include "app/config.h"

#include "app/readers/json_values.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdlib>

namespace {

AppConfig& config_storage() {
    static AppConfig config;
    return config;
}

bool has_runtime_files(const QDir& dir) {
    return dir.exists(QStringLiteral("assets")) && dir.exists(QStringLiteral("fonts"));
}

QString executable_dir() {
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationDirPath();
    }
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists()) {
        return QFileInfo(self.symLinkTarget()).absolutePath();
    }
    return QDir::currentPath();
}

} // namespace

const AppConfig& CONFIG = config_storage();

void install_config(const AppConfig& config) {
    config_storage() = config;
}

std::optional<QString> environment_value(const char* name) {
    const char* raw = std::getenv(name);
    if (raw == nullptr) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(raw);
}

bool truthy_setting(const std::optional<QString>& value) {
    if (!value) {
        return false;
    }
    const QString v = value->trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("on") || v == QLatin1String("yes") ||
           v == QLatin1String("true");
}

AppConfig AppConfig::from_environment() {
    AppConfig c;
    if (const auto v = environment_value("KESTROVA_API_BASE_URL")) {
        c.api_base_url = *v;
    }
    if (const auto v = environment_value("KESTROVA_SITE_BASE_URL")) {
        c.site_base_url = *v;
    }
    if (const auto v = environment_value("KESTROVA_HTTP_TIMEOUT")) {
        const auto seconds = parse_decimal_integer(*v);
        if (!seconds || *seconds > 86400 || *seconds < -86400) {
            throw ConfigError("KESTROVA_HTTP_TIMEOUT must be a whole number of seconds, got '" +
                              v->toStdString() + "'");
        }
        c.request_timeout_seconds = static_cast<int>(*seconds);
    }
    c.demo_mode = truthy_setting(environment_value("KESTROVA_DEMO_MODE"));
    c.verify_tls = !truthy_setting(environment_value("KESTROVA_DISABLE_TLS_VERIFY"));
    return c;
}

QString project_root() {
    QDir dir(executable_dir());
    if (has_runtime_files(dir)) {
        return dir.absolutePath();
    }
    // Run from a source tree: the folder that holds app/ above the executable.
    for (QDir up = dir; up.cdUp();) {
        if (up.exists(QStringLiteral("app")) && has_runtime_files(up)) {
            return up.absolutePath();
        }
    }
    return dir.absolutePath();
}

QString asset_path(const QString& name) {
    return QDir(project_root()).filePath(QStringLiteral("assets/") + name);
}
