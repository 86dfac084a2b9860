#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

inline constexpr const char* APP_VERSION = VARZANO_VERSION;

// A setting in the environment that cannot be used; start-up stops on it.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The run's configuration, read once from the environment (after .env).
struct AppConfig {
    QString api_base_url = QStringLiteral("https://varzano.example/api/mobile.php");
    QString site_base_url = QStringLiteral("https://varzano.example/");
    int request_timeout_seconds = 25;
    bool demo_mode = false;
    bool verify_tls = true;
    int conversation_poll_ms = 3000;
    int message_poll_ms = 3000;
    int badge_poll_ms = 3000;
    // The main window's first unread reconciliation after it opens.
    int first_reconcile_delay_ms = 500;
    qint64 max_upload_bytes = 5 * 1024 * 1024;
    int max_message_chars = 2000;
    QString credential_service = QStringLiteral("Varzano.Windows");
    QString credential_username = QStringLiteral("mobile-api-token");

    // Throws ConfigError when KESTROVA_HTTP_TIMEOUT is not a whole number.
    static AppConfig from_environment();
};

// The one configuration of the run. Defaults until install_config is called
// at start-up; nothing changes it afterwards.
extern const AppConfig& CONFIG;
void install_config(const AppConfig& config);

// The truthy rule of the environment: "1", "on", "yes", "true" after
// trimming and lower-casing; missing and everything else is false.
bool truthy_setting(const std::optional<QString>& value);

// The environment variable, or nothing when it is not set (set-but-empty is "").
std::optional<QString> environment_value(const char* name);

// Folder holding assets/, fonts/ and tools/: beside the executable in a build
// or installed layout, else the top of the source tree.
QString project_root();
QString asset_path(const QString& name);
