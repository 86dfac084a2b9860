#include "app/application/application_controller.h"

#include "app/api/mobile_api_client.h"
#include "app/application/session_keeper.h"
#include "app/main_window/main_window.h"
#include "app/notifications/desktop_notifier.h"
#include "app/notifications/unread_reconciler.h"
#include "app/pages/login/login_window.h"
#include "app/pages/splash/splash_window.h"
#include "app/secure_store/secure_token_store.h"
#include "app/state/app_state.h"
#include "app/state/operator_status.h"
#include "app/sync_service/sync_service.h"
#include "app/utils/diag.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QThreadPool>
#include <QTimer>

ApplicationController::ApplicationController(QApplication& app, const AppConfig& config,
                                             QObject* parent)
    : QObject(parent)
    , app_(app)
    , config_(config)
    , api_(std::make_shared<MobileApiClient>(config_))
    , token_store_(std::make_unique<SecureTokenStore>(config_))
    , state_(std::make_unique<AppState>())
    // Sync has no demo session to talk to: a demo run polls.
    , sync_enabled_(!config_.demo_mode &&
                    truthy_setting(environment_value("KESTROVA_SYNC_ENABLED")))
    // The local sign-out goes ahead whatever the server says.
    , logout_(this, FailureRoute{QString(), [this](const QString&) { finish_logout(QString()); },
                                 [this](const QString&) { finish_logout(QString()); }}) {
    session_keeper_ = new SessionKeeper(*api_, *token_store_, this);
    sync_service_ = new SyncService(*api_, SyncService::DEFAULT_WAIT_SECONDS, {}, config_, this);
    connect(sync_service_, &SyncService::messages_received, this,
            [this](const QJsonArray& messages) {
                if (main_) {
                    main_->unread().handle_sync_messages(messages);
                }
            });
    connect(sync_service_, &SyncService::connected_changed, this, [this](bool connected) {
        if (main_) {
            main_->set_connection_status(connected);
        }
    });
    connect(sync_service_, &SyncService::auth_failed, this, &ApplicationController::expire_session);
    connect(sync_service_, &SyncService::unsupported, this,
            &ApplicationController::sync_unsupported);
    connect(sync_service_, &SyncService::bootstrap_completed, this, [this](qint64 cursor) {
        diag(QStringLiteral("SyncService"), QStringLiteral("Initial cursor ready:"), cursor);
        if (main_) {
            main_->unread().refresh_after_restore();
        }
    });
    connect(sync_service_, &SyncService::diagnostic, this,
            [](const QString& text) { diag(QStringLiteral("SyncService"), text); });

    const QString icon = asset_path(QStringLiteral("kestrova.ico"));
    if (QFileInfo::exists(icon) && QSystemTrayIcon::isSystemTrayAvailable()) {
        notifier_ = new DesktopNotifier(QIcon(icon), this);
        notifier_->set_actions([this] { show_full_application(); }, [this] { exit_application(); });
    }
    connect(&app_, &QCoreApplication::aboutToQuit, this, &ApplicationController::shutdown);
}

ApplicationController::~ApplicationController() {
    // Windows hold references to the client and the state: they go first.
    delete splash_.data();
    delete login_.data();
    delete main_.data();
    // Background calls started by those windows still refer to the client and
    // the store; closing the sessions makes running calls end at once.
    api_->close();
    // Called without a time limit, this returns only once the global pool has finished its tasks,
    // so none of them can touch the members freed after it.
    QThreadPool::globalInstance()->waitForDone();
}

SplashWindow* ApplicationController::splash() const {
    return splash_;
}
LoginWindow* ApplicationController::login() const {
    return login_;
}
MainWindow* ApplicationController::main_window() const {
    return main_;
}

void ApplicationController::start() {
    // The splash window decides the first screen: `authenticated` leads to the main window,
    // `login_required` to the login window. It has no parent, so close_windows() or the destructor
    // must free it.
    auto* splash = new SplashWindow(*api_, *token_store_, nullptr, config_);
    connect(splash, &SplashWindow::authenticated, this, &ApplicationController::on_restored);
    connect(splash, &SplashWindow::login_required, this,
            [this](const QString& message) { show_login(message); });
    splash_ = splash;
    splash->show();
}

void ApplicationController::close_windows(QWidget* keep) {
    // The new window is already on screen, so closing these never leaves the
    // application without a visible window (which would make it quit).
    for (QWidget* w : {static_cast<QWidget*>(splash_.data()), static_cast<QWidget*>(login_.data()),
                       static_cast<QWidget*>(main_.data())}) {
        if (w != nullptr && w != keep) {
            // What a replaced window still reports (a late call's expired
            // session) is not about the window that replaced it.
            disconnect(w, nullptr, this, nullptr);
            w->close();
            w->deleteLater();
        }
    }
}

void ApplicationController::show_login(const QString& message) {
    sync_service_->stop();
    auto* login = new LoginWindow(*api_, *session_keeper_, message, nullptr, config_);
    connect(login, &LoginWindow::authenticated, this, &ApplicationController::on_logged_in);
    login->show();
    close_windows(login);
    splash_ = nullptr;
    main_ = nullptr;
    login_ = login;
}

void ApplicationController::on_restored(const QJsonObject& reply, const QString& token) {
    try {
        state_->apply_me(reply, token);
    } catch (const std::exception&) {
        api_->set_token(std::nullopt);
        show_login(QString::fromUtf8(INVALID_RESTORE_TEXT));
        return;
    }
    show_main();
    // A restart resumes the status the operator left in.
    main_->operator_status().resume();
}

void ApplicationController::on_logged_in(const QJsonObject& reply) {
    // The login window reads the reply before it keeps the token; this is
    // the last guard, and it must not leave the window silent.
    try {
        state_->apply_login(reply);
    } catch (const std::exception&) {
        api_->set_token(std::nullopt);
        show_login(QString::fromUtf8(INVALID_SIGN_IN_REPLY_TEXT));
        return;
    }
    show_main();
    // Signing in goes online; that is the status a restart resumes.
    main_->operator_status().remember_current();
}

void ApplicationController::show_main() {
    sync_service_->stop();
    auto* main = new MainWindow(*api_, *state_, notifier_, sync_enabled_, config_);
    connect(main, &MainWindow::logout_requested, this, &ApplicationController::logout);
    connect(main, &MainWindow::session_expired, this, &ApplicationController::expire_session);
    main->show();
    close_windows(main);
    splash_ = nullptr;
    login_ = nullptr;
    main_ = main;

    if (sync_enabled_) {
        const auto scope = sync_scope_key();
        if (!scope) {
            print_line(QStringLiteral("[SyncService] User or workspace ID is unavailable. Existing "
                                      "fallback polling will remain active."));
            main->unread().set_sync_enabled(false);
        } else {
            sync_service_->start(*scope);
        }
    }
}

std::optional<QString> ApplicationController::sync_scope_key() const {
    return state_->scope_key();
}

void ApplicationController::show_full_application() {
    QWidget* w = main_    ? static_cast<QWidget*>(main_.data())
                 : login_ ? static_cast<QWidget*>(login_.data())
                          : static_cast<QWidget*>(splash_.data());
    if (w == nullptr) {
        return;
    }
    if (w->isMinimized()) {
        w->showNormal();
    } else {
        w->show();
    }
    QPointer<QWidget> target = w;
    QTimer::singleShot(0, this, [this, target] {
        if (!target) {
            return;
        }
        target->raise();
        target->activateWindow();
        if (target == main_.data()) {
            main_->unread().refresh_after_restore();
        }
    });
}

void ApplicationController::exit_application() {
    sync_service_->stop();
    // Quitting emits aboutToQuit, which runs shutdown() for the rest of the clean-up.
    QCoreApplication::quit();
}

void ApplicationController::logout() {
    if (logout_.busy()) {
        return;
    }
    sync_service_->stop();
    if (main_) {
        main_->setEnabled(false);
    }
    std::shared_ptr<MobileApiClient> api = api_;
    logout_.start(
        [api] {
            std::exception_ptr status_error;
            try {
                api->set_status(QStringLiteral("offline"));
            } catch (...) {
                status_error = std::current_exception();
            }
            try {
                api->logout();
            } catch (...) {
                // Signed out here either way; the server's answer changes nothing.
            }
            if (status_error) {
                std::rethrow_exception(status_error);
            }
        },
        [this] { finish_logout(QString()); });
}

void ApplicationController::expire_session(const QString& message) {
    // A sign-out on its way ends at the login window anyway.
    if (logout_.busy()) {
        return;
    }
    sync_service_->stop();
    finish_logout(message.isEmpty() ? QString::fromUtf8(SESSION_EXPIRED_TEXT) : message);
}

void ApplicationController::finish_logout(const QString& message) {
    sync_service_->stop();
    try {
        token_store_->clear();
    } catch (const SecureStoreError&) {
        // The token stays stored; the next start tries it and the server decides.
    }
    api_->set_token(std::nullopt);
    state_->clear();
    show_login(message);
}

void ApplicationController::sync_unsupported(const QString& message) {
    diag(QStringLiteral("SyncService"),
         QStringLiteral("Endpoint unavailable; restoring original polling intervals:"), message);
    sync_enabled_ = false;
    if (main_) {
        main_->unread().set_sync_enabled(false);
    }
}

void ApplicationController::shutdown() {
    // The sync service stops before the client closes its sessions, so it is not left polling
    // through them.
    sync_service_->stop();
    if (notifier_ != nullptr) {
        notifier_->close();
    }
    api_->close();
}
