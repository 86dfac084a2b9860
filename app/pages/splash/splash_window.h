#pragma once

// The first window of every start: checks that the server answers, then
// resumes a saved session if the credential store holds a token the server
// still accepts. It decides nothing itself; the controller switches windows
// on its two signals.

#include "app/config.h"
#include "app/requests/server_request.h"

#include <QJsonObject>
#include <QMainWindow>
#include <QString>
#include <exception>
#include <optional>

class MobileApiClient;
class QLabel;
class QProgressBar;
class QPushButton;
class SecureTokenStore;

class SplashWindow : public QMainWindow {
    Q_OBJECT
public:
    SplashWindow(MobileApiClient& api, SecureTokenStore& token_store, QWidget* parent = nullptr,
                 const AppConfig& config = CONFIG);
    ~SplashWindow() override;

    // Runs one check unless one is running; the first show calls it after 80 ms.
    void start();

    bool is_checking() const { return checking_; }

Q_SIGNALS:
    // The saved session is valid: the `me` reply and the token it was asked with.
    void authenticated(const QJsonObject& reply, const QString& token);
    // The operator has to sign in; the message (may be empty) goes to the login window.
    void login_required(const QString& message);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the credential store holds, and what the server says of it.
    struct SavedSession {
        std::optional<QString> token;
        std::optional<QString> store_error;
        QJsonObject reply;
    };

    void build();
    // The status line of a step of the check.
    void show_step(const QString& text);
    struct PingOutcome {
        QJsonObject reply;
        std::exception_ptr failure;
    };

    void on_ping(const QJsonObject& reply);
    // Routes the ping's failure and shows, under it, the address and why.
    void ping_failed(std::exception_ptr failure);
    void server_unreachable();
    void on_saved_session(const SavedSession& saved);
    void session_expired();
    void session_check_failed();
    void on_retry();
    void stop_busy();
    void show_retry();
    void send_login_required(const QString& message);

    MobileApiClient& api_;
    SecureTokenStore& token_store_;
    const bool demo_mode_;
    const QString api_base_url_;

    bool started_ = false;
    // From start() until the check has come to an end, across both requests.
    bool checking_ = false;
    bool retry_scheduled_ = false;
    ServerRequest ping_;
    ServerRequest session_;

    QLabel* logo_ = nullptr;
    QLabel* connection_label_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLabel* failure_detail_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* retry_ = nullptr;
};
