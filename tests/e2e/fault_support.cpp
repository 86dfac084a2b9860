/*
 * Sets up a client against a development server that fails on demand, and tells what came of it. A
 * run goes in order: start_server empties the credential store, plant_session puts a fresh token
 * there, and start_signed_in launches the client on it. The outcome is read from window pixels,
 * the client's output, the server's log and the stored credential. A `mark` is the length of such
 * an output taken before an action, so that only what follows it counts.
 */
#include "fault_support.h"

#include "app/secure_store/secure_token_store.h"
#include "app/styles/palette.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

namespace e2e {

namespace {
constexpr int WINDOW_TIMEOUT_MS = 30000;

// One fault in place of any other.
QJsonObject one(const char* kind, const QString& action, const QJsonValue& value) {
    // Both keys travel in one object: one("status", "login", 500) gives {"reset": true, "status":
    // {"login": 500}}.
    return {{QStringLiteral("reset"), true},
            {QString::fromLatin1(kind), QJsonObject{{action, value}}}};
}

// The card stands at the bottom of the sidebar, above the account footer.
QRect card_area(const QImage& main) {
    const QRect sidebar = sidebar_area(main);
    // Measured from the bottom edge: in an image 1000 high the strip covers rows 780 to 939 and
    // leaves the last 60 out.
    return QRect(sidebar.left(), main.height() - 220, sidebar.width(), 160);
}

int card_pixels(const Window& main, QColor colour) {
    const QImage image = grab(main);
    // A failed grab counts as 0 pixels, so shows_connected and shows_disconnected can both be
    // false; one being false does not prove the other.
    return image.isNull() ? 0 : count_colour(image, card_area(image), colour, 8);
}
} // namespace

QString injected_text(int status) {
    return QStringLiteral("خطای آزمایشی سرور (%1)").arg(status);
}

QList<ReplyFault> reply_faults(const QString& action) {
    // The stall row needs a client started with fault_environment, whose 2 seconds run out before
    // the 4500 ms do.
    return {
        {QStringLiteral("500"), one("status", action, 500), injected_text(500)},
        {QStringLiteral("invalid JSON"), one("invalid_json", action, true), NOT_JSON_TEXT},
        {QStringLiteral("not an object"), one("not_object", action, true), NOT_OBJECT_TEXT},
        {QStringLiteral("stall"), one("latency_ms", action, STALL_MS), TIMED_OUT_TEXT},
        {QStringLiteral("dropped"), one("drop", action, true), NO_CONNECTION_TEXT},
    };
}

QJsonObject expired(const QString& action) {
    return one("status", action, 401);
}

QJsonObject no_faults() {
    // The reset alone, with no fault beside it.
    return {{QStringLiteral("reset"), true}};
}

QStringList Account::args() const {
    return {QStringLiteral("--account"),
            email + QLatin1Char(':') + password + QStringLiteral(":Fault Operator")};
}

bool start_server(MockService& server, const Account& account, const QStringList& extra) {
    // Cleared before the server starts, so a token left by an earlier run cannot sign the client
    // in.
    if (!clear_stored_credential()) {
        qWarning("the Secret Service of this session is not usable");
        return false;
    }
    if (!server.start(account.args() + extra)) {
        qWarning("%s", server.output().constData());
        return false;
    }
    return true;
}

QString own_token(MockService& server, const Account& account) {
    // Leaves the credential store untouched; a refused sign-in has no token and gives an empty
    // text.
    return server
        .call(QStringLiteral("login"), {},
              {{QStringLiteral("email"), account.email},
               {QStringLiteral("password"), account.password}})
        .value(QStringLiteral("token"))
        .toString();
}

QString plant_session(MockService& server, const Account& account) {
    const QJsonObject login = server.call(
        QStringLiteral("login"), {},
        {{QStringLiteral("email"), account.email}, {QStringLiteral("password"), account.password}});
    const QString token = login.value(QStringLiteral("token")).toString();
    if (token.isEmpty()) {
        return {};
    }
    try {
        // The lifetime comes from the same reply as the token. A store that throws ends in the
        // same empty text as a refused sign-in, so callers have one thing to check.
        SecureTokenStore(AppConfig()).save(token, login.value(QStringLiteral("expires_in")));
    } catch (const SecureStoreError& e) {
        qWarning("%s", e.what());
        return {};
    }
    return token;
}

QProcessEnvironment fault_environment(const MockService& server, bool sync) {
    QProcessEnvironment env = server.client_environment();
    env.insert(QStringLiteral("KESTROVA_HTTP_TIMEOUT"), QString::number(FAULT_TIMEOUT_SECONDS));
    if (sync) {
        env.insert(QStringLiteral("KESTROVA_SYNC_ENABLED"), QStringLiteral("1"));
    }
    return env;
}

std::optional<Window> start_signed_in(Varzano& app, MockService& server, const Account& account,
                                      bool sync) {
    // The session must be stored before the client starts, and the server must already be running
    // to issue it. Without a token the client is not started.
    if (plant_session(server, account).isEmpty() || !app.start(fault_environment(server, sync))) {
        return std::nullopt;
    }
    std::optional<Window> main = app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
    // With sync on, the main window is not enough: waiting for the initial cursor keeps a fault
    // set afterwards from hitting that first step.
    if (!main ||
        (sync && !app.wait_for_output("[SyncService] Initial cursor ready:", WINDOW_TIMEOUT_MS))) {
        qWarning("%s", app.report().constData());
        return std::nullopt;
    }
    return main;
}

bool shows_disconnected(const Window& main) {
    return card_pixels(main, QColor(QLatin1String(DISCONNECTED))) > 3000;
}

bool shows_connected(const Window& main) {
    return card_pixels(main, QColor(QLatin1String(CONNECTED))) > 3000;
}

bool session_ended(Varzano& app, MockService& server, qsizetype mark, const QString& trigger) {
    const std::optional<Window> login =
        app.wait_for_only_window(SIGN_IN_TITLE, LOGIN_SIZE, WINDOW_TIMEOUT_MS);
    // Returns false in every case, so a check can warn and fail in one expression.
    const auto why_not = [&](const char* what) {
        qWarning("%s\n%s", what, app.report().constData());
        return false;
    };
    if (!login) {
        return why_not("no login window");
    }
    if (!wait_until([&] { return message_box_pixels(*login) > 2000; }, 5000)) {
        return why_not("the login window shows no message");
    }
    // Polled, since the token may be removed a little after the login window appears.
    if (!wait_until([] { return !stored_credential().has_value(); }, 5000)) {
        return why_not("the token is still stored");
    }
    // The server logs a request once it has answered it.
    if (!server.wait_for_output_after(mark, " " + trigger.toUtf8() + " 401\n", 5000)) {
        return why_not("the server saw no refused request");
    }
    // Counted only after the refused request is in the log. When set_status is itself the trigger,
    // its own refusal is the one request allowed; otherwise there must be none.
    if (requests_after(server, mark, QStringLiteral("logout")) != 0 ||
        requests_after(server, mark, QStringLiteral("set_status")) !=
            (trigger == QLatin1String("set_status") ? 1 : 0)) {
        return why_not("the client told the server about the expiry");
    }
    return app.running() || why_not("the client ended");
}

qint64 first_conversation(Varzano& app) {
    const QByteArray head = "FIRST CONVERSATION FROM API:\n";
    if (!app.wait_for_output(head, 15000)) {
        return 0;
    }
    // The record is the next line, which may still be on its way.
    QByteArray record;
    // The result is not checked: on a time-out the record stays empty, parses to nothing and gives
    // the id 0.
    wait_until(
        [&] {
            // Output ending in {"id":7 has no line end yet and is polled again; once the line end
            // arrives, the record is whole and gives 7.
            const QByteArray rest = app.output().mid(app.output().indexOf(head) + head.size());
            record = rest.contains('\n') ? rest.left(rest.indexOf('\n')) : QByteArray();
            return !record.isEmpty();
        },
        5000);
    return QJsonDocument::fromJson(record).object().value(QStringLiteral("id")).toInteger();
}

bool open_first_row(Varzano& app, MockService& server, const Window& main, const QString& draft) {
    // Taken before the click, so messages loaded earlier do not pass for this conversation's.
    const qsizetype opened = server.output().size();
    if (!click(main, FIRST_ROW) ||
        !server.wait_for_output_after(opened, "[mock] GET messages 200", 10000) ||
        !click(main, COMPOSER) || !type_text(draft)) {
        qWarning("%s", app.report().constData());
        return false;
    }
    return true;
}

bool send_composer(const Window& main) {
    return focus(main) && click(main, COMPOSER) && press_keys({QStringLiteral("ctrl+Return")});
}

QString last_body(MockService& server, const QString& token, qint64 conversation) {
    const QJsonArray messages =
        server
            .call(QStringLiteral("messages"), token, {},
                  {{QStringLiteral("conversation_id"), QString::number(conversation)}})
            .value(QStringLiteral("messages"))
            .toArray();
    // System lines are skipped: a stalled action the client gave up on may
    // still land on the server after the message under test.
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        const QJsonObject message = messages.at(i).toObject();
        if (message.value(QStringLiteral("sender")).toString() != QLatin1String("system")) {
            return message.value(QStringLiteral("body")).toString();
        }
    }
    return {};
}

QList<Window> warning_boxes(const Varzano& app) {
    QList<Window> found;
    for (const Window& w : app.windows()) {
        const QSize size = w.geometry.size();
        // Boxes carry the client's name, as its windows do.
        if (w.titled(QStringLiteral("ورزانو")) && size != SPLASH_SIZE && size != LOGIN_SIZE &&
            size != MAIN_SIZE) {
            found << w;
        }
    }
    return found;
}

bool close_warning_boxes(const Varzano& app) {
    return wait_until(
        [&] {
            const QList<Window> open = warning_boxes(app);
            // One box a round, focused first because the key names no window. With no box open,
            // nothing is pressed and the answer is true at once.
            if (!open.isEmpty()) {
                focus(open.first());
                press_keys({QStringLiteral("Return")});
            }
            return warning_boxes(app).isEmpty();
        },
        20000);
}

bool printed_after(Varzano& app, qsizetype mark, const QString& line, int timeout_ms) {
    return app.wait_for_output_after(mark, line.toUtf8(), timeout_ms);
}

int requests_after(MockService& server, qsizetype mark, const QString& action) {
    const QByteArray text = server.output().mid(mark);
    // Blanks on both sides match the whole action name, whatever the status: "POST logout 200" and
    // "POST logout 401" both count for logout.
    return int(text.count(" " + action.toUtf8() + " "));
}

} // namespace e2e
