#pragma once

// Signs an operator in with e-mail address and password. A successful
// sign-in puts the token on the client, has the session keeper save it and
// announce the operator as online in the background, remembers the address
// for the next window, and hands the reply on; the window is not used again
// afterwards. A remembered address fills the e-mail field and leaves the
// cursor in the password field. A demo run neither offers nor replaces it.

#include "app/config.h"
#include "app/requests/server_request.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMainWindow>
#include <QString>

// A sign-in reply that is not a session the client can read.
inline constexpr char INVALID_SIGN_IN_REPLY_TEXT[] = "پاسخ ورود نامعتبر است.";

class FieldFrame;
class MobileApiClient;
class QLabel;
class QLineEdit;
class QPushButton;
class SessionKeeper;

class LoginWindow : public QMainWindow {
    Q_OBJECT
public:
    // A non-empty `message` (why the operator is here) is shown from the start.
    LoginWindow(MobileApiClient& api, SessionKeeper& keeper, const QString& message = QString(),
                QWidget* parent = nullptr, const AppConfig& config = CONFIG);
    ~LoginWindow() override;

    bool is_busy() const { return busy_; }

    // The e-mail field's placeholder, and its text while no address is remembered.
    static QString sample_email();

    void submit();

Q_SIGNALS:
    // The login reply, its user's status set to "online".
    void authenticated(const QJsonObject& reply);

private:
    void build(const QString& message);
    void set_busy(bool busy);
    // Shows `text` and ties it to `field`, the one to correct.
    void show_error(const QString& text, QLineEdit* field);
    void clear_field_errors();
    void finish_sign_in(const QJsonValue& reply, const QString& email);
    void fail_sign_in(const QString& text);
    void show_forgotten_password();

    MobileApiClient& api_;
    SessionKeeper& keeper_;
    const bool demo_mode_;
    // The form's look: disabled from the submit until the outcome is shown.
    bool busy_ = false;
    ServerRequest sign_in_request_;

    FieldFrame* email_ = nullptr;
    FieldFrame* password_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* sign_in_ = nullptr;
    QPushButton* forgot_ = nullptr;
};
