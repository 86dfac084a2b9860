#pragma once

// What the fault cells share: the failing replies the development server
// can give one action, each with the text the client shows for it; a test
// account and a session planted for it; a client environment with a short
// time-out; and the marks the cells read off the screen.

#include "e2e_support.h"

#include <QJsonObject>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace e2e {

// Seconds a fault run's client waits for reply data; a stall outlasts it.
inline constexpr int FAULT_TIMEOUT_SECONDS = 2;
inline constexpr int STALL_MS = 4500;

// Texts the client makes for failures of the transport and of the reply.
inline const QString TIMED_OUT_TEXT =
    QStringLiteral("مهلت اتصال به سرور تمام شد. دوباره تلاش کنید.");
inline const QString NO_CONNECTION_TEXT = QStringLiteral("ارتباط با سرور برقرار نشد.");
inline const QString NOT_JSON_TEXT = QStringLiteral("پاسخ نامعتبر از سرور دریافت شد.");
inline const QString NOT_OBJECT_TEXT = QStringLiteral("ساختار پاسخ سرور نامعتبر است.");
// The development server's error text for a status forced on an action.
QString injected_text(int status);

struct ReplyFault {
    QString name;        // for messages and screenshots: "500", "stall", …
    QJsonObject control; // the control endpoint's form, in place of other faults
    QString message;     // the text the client shows for it
};

// A 500 reply, a body that is not JSON, JSON that is not an object, a stall
// past the time-out and a connection dropped mid-reply, for `action`.
QList<ReplyFault> reply_faults(const QString& action);
// `action` answered with 401 (and no other fault): the session has ended on
// the server.
QJsonObject expired(const QString& action);
QJsonObject no_faults();

struct Account {
    QString email;
    QString password;
    // The development server's flags for it.
    QStringList args() const;
};

// The development server for `account`, with the extra flags.
bool start_server(MockService& server, const Account& account, const QStringList& extra = {});
// A token of the test's own, from a sign-in through the API (not stored).
QString own_token(MockService& server, const Account& account);
// A session as an earlier sign-in leaves it: a token from the server in the
// client's own credential store. Returns the token, or an empty text.
QString plant_session(MockService& server, const Account& account);
// A client against `server` that gives up after FAULT_TIMEOUT_SECONDS.
QProcessEnvironment fault_environment(const MockService& server, bool sync = false);
// Starts the client on a planted session and waits for its main window.
std::optional<Window> start_signed_in(Varzano& app, MockService& server, const Account& account,
                                      bool sync = false);

// The sidebar's connection card: red when the last reconciliation failed.
bool shows_disconnected(const Window& main);
bool shows_connected(const Window& main);

// The session ended on a 401 of `trigger`: the login window alone with a
// message, no token kept, and nothing sent after `mark` but that request
// (no sign-out, no status). Says why not in a warning.
bool session_ended(Varzano& app, MockService& server, qsizetype mark, const QString& trigger);

// An open conversation. Main-window coordinates at the start size: the
// first inbox row and the composer's text field.
inline constexpr QPoint FIRST_ROW{650, 235};
inline constexpr QPoint COMPOSER{680, 935};
// The id of the first conversation the inbox prints (waited for), or 0.
qint64 first_conversation(Varzano& app);
// Opens the first inbox row and types `draft` into the composer.
bool open_first_row(Varzano& app, MockService& server, const Window& main, const QString& draft);
// Sends what the composer holds (Ctrl+Return in its field).
bool send_composer(const Window& main);
// The body of a conversation's last message on the server that is not a system line.
QString last_body(MockService& server, const QString& token, qint64 conversation);
// The chat page's warning boxes on screen now, and all of them closed with
// their button.
QList<Window> warning_boxes(const Varzano& app);
bool close_warning_boxes(const Varzano& app);

// Waits for a diagnostic line printed after `mark`.
bool printed_after(Varzano& app, qsizetype mark, const QString& line, int timeout_ms = 15000);
// Requests of `action` the server has answered after `mark` (its request log).
int requests_after(MockService& server, qsizetype mark, const QString& action);

} // namespace e2e
