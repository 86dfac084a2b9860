#pragma once

// Owns the run's long-lived objects and decides which one of the three
// top-level windows is on screen. Every sign-out and every session expiry
// ends in one path here.

#include "app/config.h"
#include "app/requests/server_request.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class AppState;
class DesktopNotifier;
class LoginWindow;
class MainWindow;
class MobileApiClient;
class QApplication;
class QWidget;
class SecureTokenStore;
class SessionKeeper;
class SplashWindow;
class SyncService;

inline constexpr char INVALID_RESTORE_TEXT[] =
    "پاسخ نشست ذخیره‌شده نامعتبر است.";
inline constexpr char SESSION_EXPIRED_TEXT[] = "نشست شما منقضی شده است. لطفاً دوباره وارد شوید.";

class ApplicationController : public QObject {
    Q_OBJECT
public:
    explicit ApplicationController(QApplication& app, const AppConfig& config = CONFIG,
                                   QObject* parent = nullptr);
    ~ApplicationController() override;

    void start();
    void show_login(const QString& message = QString());
    void show_main();
    void show_full_application();
    void exit_application();
    void logout();
    void shutdown();

    // "<workspace id>/<user id>" when both are positive.
    std::optional<QString> sync_scope_key() const;

    bool sync_enabled() const { return sync_enabled_; }
    SplashWindow* splash() const;
    LoginWindow* login() const;
    MainWindow* main_window() const;
    MobileApiClient& api() const { return *api_; }
    AppState& state() const { return *state_; }
    SecureTokenStore& token_store() const { return *token_store_; }
    SyncService& sync_service() const { return *sync_service_; }

private:
    // A reply that cannot be read as a session leads to a fresh login window
    // that says so; the client keeps no token of it.
    void on_restored(const QJsonObject& reply, const QString& token);
    void on_logged_in(const QJsonObject& reply);
    void expire_session(const QString& message);
    void finish_logout(const QString& message);
    void sync_unsupported(const QString& message);
    void close_windows(QWidget* keep);

    QApplication& app_;
    const AppConfig config_;
    std::shared_ptr<MobileApiClient> api_;
    std::unique_ptr<SecureTokenStore> token_store_;
    std::unique_ptr<AppState> state_;
    // Outlives the sign-in window it works for.
    SessionKeeper* session_keeper_ = nullptr;
    bool sync_enabled_ = false;
    SyncService* sync_service_ = nullptr;
    DesktopNotifier* notifier_ = nullptr;
    QPointer<SplashWindow> splash_;
    QPointer<LoginWindow> login_;
    QPointer<MainWindow> main_;
    ServerRequest logout_;
};
