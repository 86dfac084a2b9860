/*
 * Runs MobileApiClient against a local scripted HTTP server and checks both directions of the
 * exchange. One group of tests scripts replies and checks how they become a payload or an
 * ApiError, and what they do to the stored token. Another lets the client send and compares the
 * recorded request with the exact method, target, headers and body expected. A third makes calls
 * that must be refused, and proves by a request count of zero that they stopped inside the client.
 * Data rows and the tables of calls are joined by name, so a row and its call have to be spelled
 * alike.
 */
#include "api/api_test_support.h"
#include "support/scripted_server.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <stdexcept>

namespace {

const QString TOKEN = QStringLiteral("tok-123");
// The path that recorded targets begin with. Tests append the query to it and compare the whole
// target.
const QString API_PATH = QStringLiteral("/api/mobile.php");

using Call = std::function<void(MobileApiClient&)>;

// Every operation with the exact request it must put on the wire.
const std::map<QString, Call>& operations() {
    // Built once, on the first use. The keys are looked up with at() from the wire_form rows, so a
    // row without an entry here throws instead of passing unnoticed.
    static const std::map<QString, Call> calls{
        {"ping", [](MobileApiClient& c) { c.ping(); }},
        {"login", [](MobileApiClient& c) { c.login("  op@example.test  ", " p w ", "DESK-7"); }},
        {"logout", [](MobileApiClient& c) { c.logout(); }},
        {"me", [](MobileApiClient& c) { c.me(); }},
        {"set_status", [](MobileApiClient& c) { c.set_status("offline"); }},
        {"conversations defaults", [](MobileApiClient& c) { c.conversations(); }},
        {"conversations all given",
         [](MobileApiClient& c) {
             // The search text has blanks around it and non-Latin letters, to show that it is
             // trimmed first and then encoded as UTF-8.
             c.conversations("closed", "me", "unread", 7, QStringLiteral("  سلام "), 2, 10);
         }},
        {"conversations clamped",
         [](MobileApiClient& c) {
             // Inbox 0, page 0 and 500 per page are all out of range; the matching row below shows
             // the inbox left out and the others brought to 1 and 50.
             c.conversations("open", "all", "all", 0, std::nullopt, 0, 500);
         }},
        {"conversations low per_page",
         [](MobileApiClient& c) { c.conversations("open", "all", "all", -3, "", -5, 0); }},
        {"conversations blank q",
         [](MobileApiClient& c) { c.conversations("open", "all", "all", std::nullopt, "   "); }},
        {"messages", [](MobileApiClient& c) { c.messages(24, 240); }},
        {"history", [](MobileApiClient& c) { c.history(24, 100); }},
        {"ai_suggest", [](MobileApiClient& c) { c.ai_suggest(9); }},
        {"ai_summarize", [](MobileApiClient& c) { c.ai_summarize(9); }},
        {"send", [](MobileApiClient& c) { c.send(24, "  hi  ", "note"); }},
        {"send default type", [](MobileApiClient& c) { c.send(24, "a&b=c d"); }},
        {"close", [](MobileApiClient& c) { c.close_conversation(5); }},
        {"reopen", [](MobileApiClient& c) { c.reopen_conversation(5); }},
        {"assign", [](MobileApiClient& c) { c.assign(5, 12); }},
        {"priority", [](MobileApiClient& c) { c.update_conversation_priority(5, " High "); }},
        {"members", [](MobileApiClient& c) { c.members(); }},
        {"canned", [](MobileApiClient& c) { c.canned(); }},
        {"badge", [](MobileApiClient& c) { c.badge(); }},
        {"reports default", [](MobileApiClient& c) { c.reports(); }},
        {"reports too many days", [](MobileApiClient& c) { c.reports(365); }},
        {"reports no days", [](MobileApiClient& c) { c.reports(0); }},
    };
    return calls;
}

} // namespace

// Each test builds its own server and client, so recorded requests and tokens do not carry over
// from one data row to the next.
class MobileApiClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reply_envelope_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("error_status"); // -1: none
        QTest::addColumn<QString>("code");     // "-": none
        QTest::addColumn<bool>("auth");
        // True where the failure reply was a JSON object, which the error must then carry whole.
        // On success rows the column is not read.
        QTest::addColumn<bool>("payload_is_reply");

        QTest::newRow("ok true") << 200 << QByteArray(R"({"ok":true,"n":1})") << true << "" << -1
                                 << "-" << false << false;
        QTest::newRow("no ok member")
            << 200 << QByteArray(R"({"n":1})") << true << "" << -1 << "-" << false << false;
        // Only the JSON value false marks a failure. The text "false" does not, and neither does a
        // missing member, as the row above shows.
        QTest::newRow("ok as text false is not false")
            << 200 << QByteArray(R"({"ok":"false"})") << true << "" << -1 << "-" << false << false;
        // A 304 has no body to read, so it ends as an invalid reply that keeps its status.
        QTest::newRow("redirect status without location")
            << 304 << QByteArray() << false << INVALID_REPLY_TEXT << 304 << "-" << false << false;
        QTest::newRow("ok false without error")
            << 200 << QByteArray(R"({"ok":false})") << false << UNKNOWN_ERROR_TEXT << 200 << "-"
            << false << true;
        // The HTTP status outweighs the body: with 500, even "ok": true is a failure, and as no
        // error text was sent the general one is used.
        QTest::newRow("500 with ok true") << 500 << QByteArray(R"({"ok":true})") << false
                                          << UNKNOWN_ERROR_TEXT << 500 << "-" << false << true;
        // An empty code counts as no code. The error is still an authentication error, because
        // status 401 is enough for that.
        QTest::newRow("401 with empty code")
            << 401 << QByteArray(R"({"ok":false,"error":"نشست تمام شد","code":""})") << false
            << QStringLiteral("نشست تمام شد") << 401 << "-" << true << true;
        // The reverse of the row above: the status is 200, and the code alone makes it an
        // authentication error.
        QTest::newRow("200 with token_expired")
            << 200 << QByteArray(R"({"ok":false,"error":"expired","code":"token_expired"})")
            << false << "expired" << 200 << "token_expired" << true << true;
        QTest::newRow("invalid_token")
            << 403 << QByteArray(R"({"code":"invalid_token"})") << false << UNKNOWN_ERROR_TEXT
            << 403 << "invalid_token" << true << true;
        // A code by itself does not mean signed out; here neither the status nor the code is one
        // that does.
        QTest::newRow("unknown action")
            << 404 << QByteArray(R"({"ok":false,"error":"no such action","code":"unknown_action"})")
            << false << "no such action" << 404 << "unknown_action" << false << true;
        // 0 and false are not usable as text, so they are treated as if the members were absent:
        // the general message and no code.
        QTest::newRow("falsy error and code")
            << 200 << QByteArray(R"({"ok":false,"error":0,"code":false})") << false
            << UNKNOWN_ERROR_TEXT << 200 << "-" << false << true;
        // A number other than zero is kept as a code and turned into text, 7 becoming "7", while
        // null counts as no error text. With no "ok" member, the failure comes from status 422.
        QTest::newRow("null error, numeric code")
            << 422 << QByteArray(R"({"error":null,"code":7})") << false << UNKNOWN_ERROR_TEXT << 422
            << "7" << false << true;
        QTest::newRow("599 upper bound")
            << 599 << QByteArray(R"({"error":"x"})") << false << "x" << 599 << "-" << false << true;
        // Scripts saved with a byte-order mark put it before every reply.
        QTest::newRow("byte-order mark before the object")
            << 200
            << QByteArray("\xEF\xBB\xBF"
                          R"({"ok":true,"n":1})")
            << true << "" << -1 << "-" << false << false;
        // The mark is written as an ordinary literal joined to a raw one, because escapes such as
        // \xEF are not interpreted inside a raw string. Text and code must be read as if the mark
        // were not there.
        QTest::newRow("byte-order mark before a failure")
            << 403
            << QByteArray("\xEF\xBB\xBF"
                          R"({"ok":false,"error":"x","code":"c"})")
            << false << "x" << 403 << "c" << false << true;
        // With the mark taken off nothing is left, so this gives the same error as an empty body.
        QTest::newRow("byte-order mark alone")
            << 200 << QByteArray("\xEF\xBB\xBF") << false << INVALID_REPLY_TEXT << 200 << "-"
            << false << false;
        // This row and the next three are well-formed JSON of the wrong kind. They get a message
        // of their own, distinct from text that cannot be parsed, and since there is no object the
        // payload stays empty.
        QTest::newRow("empty array")
            << 200 << QByteArray("[]") << false << BAD_SHAPE_TEXT << 200 << "-" << false << false;
        QTest::newRow("text") << 200 << QByteArray(R"("ok")") << false << BAD_SHAPE_TEXT << 200
                              << "-" << false << false;
        QTest::newRow("number") << 500 << QByteArray("5") << false << BAD_SHAPE_TEXT << 500 << "-"
                                << false << false;
        QTest::newRow("null") << 200 << QByteArray("null") << false << BAD_SHAPE_TEXT << 200 << "-"
                              << false << false;
        QTest::newRow("empty body")
            << 200 << QByteArray() << false << INVALID_REPLY_TEXT << 200 << "-" << false << false;
        QTest::newRow("html error page") << 502 << QByteArray("<html>Bad gateway</html>") << false
                                         << INVALID_REPLY_TEXT << 502 << "-" << false << false;
        // The body cannot be parsed, so the message is the one for invalid replies, yet 401 still
        // makes it an authentication error. A caller can then ask for a new sign-in even behind an
        // HTML error page.
        QTest::newRow("401 html is still auth")
            << 401 << QByteArray("<html/>") << false << INVALID_REPLY_TEXT << 401 << "-" << true
            << false;
        QTest::newRow("truncated object") << 200 << QByteArray(R"({"ok":true)") << false
                                          << INVALID_REPLY_TEXT << 200 << "-" << false << false;
        // Each half would be a good reply alone. Anything after the first value makes the whole
        // body invalid.
        QTest::newRow("two values") << 200 << QByteArray(R"({"ok":true} {"ok":true})") << false
                                    << INVALID_REPLY_TEXT << 200 << "-" << false << false;
        // 100000 opening brackets must end as an ordinary invalid reply; a parser that recursed
        // without a limit could run out of stack.
        QTest::newRow("deep nesting") << 200 << QByteArray(100000, '[') << false
                                      << INVALID_REPLY_TEXT << 200 << "-" << false << false;
    }
    void reply_envelope() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(QString, message);
        QFETCH(int, error_status);
        QFETCH(QString, code);
        QFETCH(bool, auth);
        QFETCH(bool, payload_is_reply);

        ScriptedServer server;
        server.script("me", ScriptedReply::json(body, status));
        MobileApiClient client(config_for(server.api_url()), TOKEN);
        if (success) {
            // The expected object is parsed from the same bytes. QJsonDocument also skips a
            // leading UTF-8 byte-order mark, so the row with one compares against the full object.
            QCOMPARE(client.me(), QJsonDocument::fromJson(body).object());
            // Success rows stop here, as the remaining columns describe an error that does not
            // exist.
            return;
        }
        const auto error = api_error_from([&] { client.me(); });
        QVERIFY(error);
        QCOMPARE(error->message(), message);
        // The negative marker is turned back into an empty optional, so "no status" and a real
        // status go through one comparison.
        QCOMPARE(error->status(), error_status < 0 ? std::nullopt : std::optional(error_status));
        QCOMPARE(error->code(), code == "-" ? std::nullopt : std::optional(code));
        QCOMPARE(error->is_auth_error(), auth);
        QVERIFY(!error->is_transport_failure()); // the server answered
        // A reply that was not an object gives an empty payload, never a missing one, so callers
        // can read members from it without a check.
        QCOMPARE(error->payload(),
                 payload_is_reply ? QJsonDocument::fromJson(body).object() : QJsonObject());
    }

    void wire_form_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("method");
        // Compared as one string, so the order of parameters counts. In the GET rows the action
        // comes after the call's own parameters.
        QTest::addColumn<QString>("query"); // after the script path
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("authenticated");

        // The operation name serves both as the row's title and as the key into operations().
        const auto row = [](const char* op, const char* method, const char* query,
                            const QByteArray& body, bool auth) {
            QTest::newRow(op) << QString(op) << QString(method) << QString(query) << body << auth;
        };
        row("ping", "GET", "?action=ping", "", false);
        // The e-mail is trimmed but the password keeps its blanks, " p w " arriving as
        // %20p%20w%20, since they may belong to it. No token is sent, although the client holds
        // one.
        row("login", "POST", "?action=login",
            "email=op%40example.test&password=%20p%20w%20&device=DESK-7", false);
        row("logout", "POST", "?action=logout", "", true);
        row("me", "GET", "?action=me", "", true);
        row("set_status", "POST", "?action=set_status", "status=offline", true);
        row("conversations defaults", "GET",
            "?status=open&assigned=all&filter=all&page=1&per_page=25&action=conversations", "",
            true);
        // The trimmed word travels as percent-encoded UTF-8, two bytes per letter here. Optional
        // parameters follow the fixed five and precede the action.
        row("conversations all given", "GET",
            "?status=closed&assigned=me&filter=unread&page=2&per_page=10&inbox_id=7"
            "&q=%D8%B3%D9%84%D8%A7%D9%85&action=conversations",
            "", true);
        // Inbox 0 means no inbox and is dropped from the query. Page 0 is raised to 1, and 500 per
        // page is cut to the maximum of 50.
        row("conversations clamped", "GET",
            "?status=open&assigned=all&filter=all&page=1&per_page=50&action=conversations", "",
            true);
        // A negative inbox is passed on as it is; only 0 and an absent value are left out. Page -5
        // and 0 per page both become 1, and an empty search text adds no q.
        row("conversations low per_page", "GET",
            "?status=open&assigned=all&filter=all&page=1&per_page=1&inbox_id=-3"
            "&action=conversations",
            "", true);
        // Text made of blanks differs from empty text: it was given, so q is sent, but trimming
        // leaves it without a value.
        row("conversations blank q", "GET",
            "?status=open&assigned=all&filter=all&page=1&per_page=25&q=&action=conversations", "",
            true);
        row("messages", "GET", "?conversation_id=24&after=240&action=messages", "", true);
        row("history", "GET", "?conversation_id=24&before=100&action=history", "", true);
        row("ai_suggest", "POST", "?action=ai_suggest", "conversation_id=9", true);
        row("ai_summarize", "POST", "?action=ai_summarize", "conversation_id=9", true);
        row("send", "POST", "?action=send", "conversation_id=24&body=hi&type=note", true);
        // Without a type the message goes as "reply". & and = in the text are escaped so that they
        // cannot split the form, and a blank becomes %20 rather than a plus sign.
        row("send default type", "POST", "?action=send",
            "conversation_id=24&body=a%26b%3Dc%20d&type=reply", true);
        row("close", "POST", "?action=close", "conversation_id=5", true);
        row("reopen", "POST", "?action=reopen", "conversation_id=5", true);
        row("assign", "POST", "?action=assign", "conversation_id=5&user_id=12", true);
        // The priority is trimmed and lower-cased before it is checked and sent, so " High " is
        // accepted and arrives as "high".
        row("priority", "POST", "?action=conv_update", "conversation_id=5&priority=high", true);
        row("members", "GET", "?action=members", "", true);
        row("canned", "GET", "?action=canned", "", true);
        row("badge", "GET", "?action=badge", "", true);
        // Without an argument the report covers 7 days. The next two rows show the range of 1 to
        // 90: 365 is cut to 90, and 0 is raised to 1.
        row("reports default", "GET", "?days=7&action=reports", "", true);
        row("reports too many days", "GET", "?days=90&action=reports", "", true);
        row("reports no days", "GET", "?days=1&action=reports", "", true);
    }
    void wire_form() {
        QFETCH(QString, operation);
        QFETCH(QString, method);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        QFETCH(bool, authenticated);

        ScriptedServer server;
        // One answer fits every operation: the token member matters to login alone, and the rest
        // read it as an ordinary success.
        server.set_fallback(ScriptedReply::json(R"({"ok":true,"token":"new"})"));
        MobileApiClient client(config_for(server.api_url()), TOKEN);
        operations().at(operation)(client);

        const auto requests = server.requests();
        // Exactly one request per operation, so a hidden retry or an extra call would fail here.
        QCOMPARE(requests.size(), size_t(1));
        const RecordedRequest& r = requests.front();
        QCOMPARE(r.method, method);
        QCOMPARE(r.target, API_PATH + query);
        QCOMPARE(r.body, body);
        // A POST without fields, such as logout, has an empty body, and its content type is left
        // unchecked.
        if (method == "POST" && !body.isEmpty()) {
            QCOMPARE(r.content_type, QStringLiteral("application/x-www-form-urlencoded"));
        }
        QCOMPARE(r.header("accept"), QStringLiteral("application/json"));
        QCOMPARE(r.header("user-agent"), QStringLiteral("Varzano-Windows/1.0"));
        // Counted rather than just read, so a token sent with ping or login is caught, and so is a
        // header sent twice.
        QCOMPARE(r.headers.count("authorization"), size_t(authenticated ? 1 : 0));
        QCOMPARE(r.headers.count("x-api-token"), size_t(authenticated ? 1 : 0));
        if (authenticated) {
            // The same token goes out in both headers, and the server side may read either one.
            QCOMPARE(r.header("authorization"), "Bearer " + TOKEN);
            QCOMPARE(r.header("x-api-token"), TOKEN);
        }
    }

    // Argument rules refuse before anything reaches the server.
    void refused_before_sending_data() {
        QTest::addColumn<QString>("case_name");
        // Misuse by the calling code raises std::invalid_argument, while a problem the operator
        // can cause or mend is an ApiError with a message to show. A filled column selects the
        // first kind.
        QTest::addColumn<QString>("invalid_argument"); // empty: an ApiError is expected
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");

        // The limit in this text is counted in characters, as the rows with 2001 letters and 2001
        // astral characters check.
        const QString too_long = QStringLiteral("متن پیام حداکثر 2000 کاراکتر است.");
        const QString empty =
            QStringLiteral("متن پیام نمی‌تواند خالی باشد.");
        QTest::newRow("status Online") << "status Online"
                                       << "status must be online or offline"
                                       << "" << 0 << "";
        QTest::newRow("status empty") << "status empty"
                                      << "status must be online or offline"
                                      << "" << 0 << "";
        QTest::newRow("type Note") << "type Note"
                                   << "message_type must be reply or note"
                                   << "" << 0 << "";
        QTest::newRow("priority urgent") << "priority urgent"
                                         << "priority must be none, low, medium or high"
                                         << "" << 0 << "";
        QTest::newRow("body of blanks") << "body of blanks"
                                        << "" << empty << 422 << "validation";
        // The type is wrong as well, but the empty text is reported, so the body is checked before
        // the type.
        QTest::newRow("empty body before bad type") << "empty body before bad type"
                                                    << "" << empty << 422 << "validation";
        QTest::newRow("2001 characters") << "2001 characters"
                                         << "" << too_long << 422 << "validation";
        // 2001 characters outside the basic plane take 4002 UTF-16 units. The longest-message test
        // sends 2000 of them successfully, so the two together fix the limit in characters.
        QTest::newRow("2001 astral characters") << "2001 astral characters"
                                                << "" << too_long << 422 << "validation";
        QTest::newRow("no token") << "no token"
                                  << "" << SIGN_IN_AGAIN_TEXT << 401 << "unauthenticated";
        QTest::newRow("empty token") << "empty token"
                                     << "" << SIGN_IN_AGAIN_TEXT << 401 << "unauthenticated";
        // A header value cannot contain a line break, so such a token is handled as if there were
        // none and the operator is asked to sign in again.
        QTest::newRow("token with line break")
            << "token with line break"
            << "" << SIGN_IN_AGAIN_TEXT << 401 << "unauthenticated";
        // Both the status and the token are wrong here. The argument error wins, so a mistake in
        // the calling code shows even when signed out.
        QTest::newRow("bad status before token") << "bad status before token"
                                                 << "status must be online or offline"
                                                 << "" << 0 << "";
    }
    void refused_before_sending() {
        QFETCH(QString, case_name);
        QFETCH(QString, invalid_argument);
        QFETCH(QString, message);
        QFETCH(int, status);
        QFETCH(QString, code);

        ScriptedServer server;
        // The server would accept anything, so a call that got past the checks would succeed, and
        // the test would fail for the missing exception.
        server.set_fallback(ScriptedReply::json(R"({"ok":true})"));
        MobileApiClient client(config_for(server.api_url()), TOKEN);
        // Each of these letters is a single UTF-16 unit, so here characters and units are both
        // 2001.
        const QString persian_2001 = QString(2001, QChar(0x0633));
        QString astral_2001;
        for (int i = 0; i < 2001; ++i) {
            // Turns one code point into the two UTF-16 units of a surrogate pair.
            astral_2001 += QString::fromUcs4(U"\U0001F600", 1);
        }
        // Keys repeat the case_name column. The two long-text entries capture by reference, which
        // is fine because the strings outlive the call below.
        const std::map<QString, Call> calls{
            {"status Online", [](MobileApiClient& c) { c.set_status("Online"); }},
            {"status empty", [](MobileApiClient& c) { c.set_status(""); }},
            {"type Note", [](MobileApiClient& c) { c.send(1, "hi", "Note"); }},
            {"priority urgent",
             [](MobileApiClient& c) { c.update_conversation_priority(1, "urgent"); }},
            {"body of blanks", [](MobileApiClient& c) { c.send(1, " \n\t "); }},
            {"empty body before bad type", [](MobileApiClient& c) { c.send(1, "", "bogus"); }},
            {"2001 characters", [&](MobileApiClient& c) { c.send(1, persian_2001); }},
            {"2001 astral characters", [&](MobileApiClient& c) { c.send(1, astral_2001); }},
            {"no token",
             [](MobileApiClient& c) {
                 c.set_token(std::nullopt);
                 c.me();
             }},
            {"empty token",
             [](MobileApiClient& c) {
                 c.set_token(QString());
                 c.badge();
             }},
            {"token with line break",
             [](MobileApiClient& c) {
                 c.set_token("abc\r\nX-Injected: 1");
                 c.badge();
             }},
            {"bad status before token",
             [](MobileApiClient& c) {
                 c.set_token(std::nullopt);
                 c.set_status("away");
             }},
        };
        const Call& call = calls.at(case_name);
        if (!invalid_argument.isEmpty()) {
            try {
                call(client);
                // Reached only if the call returned normally. QFAIL records the failure and leaves
                // the function, so the catch below handles just the expected exception type.
                QFAIL("no exception");
            } catch (const std::invalid_argument& e) {
                QCOMPARE(QString::fromUtf8(e.what()), invalid_argument);
            }
        } else {
            const auto error = api_error_from([&] { call(client); });
            QVERIFY(error);
            QCOMPARE(error->message(), message);
            QCOMPARE(error->status(), std::optional(status));
            QCOMPARE(error->code(), std::optional(code));
            // Of the refusals listed, those with 401 come from the token and those with 422 from
            // the message text, so the status decides which answer is right.
            QCOMPARE(error->is_auth_error(), status == 401);
        }
        QCOMPARE(server.request_count(), 0);
    }

    // The accepting side of the limit: 2000 characters pass, where the refusal rows above use
    // 2001.
    void longest_message_is_sent_trimmed_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("2000 Persian letters") << QString(2000, QChar(0x0633));
        QString astral;
        for (int i = 0; i < 2000; ++i) {
            astral += QString::fromUcs4(U"\U0001F600", 1);
        }
        QTest::newRow("2000 astral characters (4000 UTF-16 units)") << astral;
    }
    void longest_message_is_sent_trimmed() {
        QFETCH(QString, text);
        ScriptedServer server;
        server.script("send", ScriptedReply::json(R"({"ok":true,"message":{"id":1}})"));
        MobileApiClient client(config_for(server.api_url()), TOKEN);
        // Five blanks are added around the text, making 2005 characters. The call still succeeds,
        // so the length is measured after trimming.
        const QJsonObject reply = client.send(7, "  \n" + text + " \t");
        QCOMPARE(reply.value("message").toObject().value("id").toInt(), 1);
        const auto sent = server.requests_for("send");
        QCOMPARE(sent.size(), size_t(1));
        // The form value is decoded by the server helper, so this compares the text itself and
        // shows that nothing was cut from the longest message.
        QCOMPARE(sent.front().form_value("body"), text);
    }

    void upload_multipart_data() {
        QTest::addColumn<QString>("file_name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("content_type");
        // 5242880 is 5 * 1024 * 1024, and that size is still accepted. One byte more is refused in
        // the test below.
        QTest::newRow("exactly the limit, png") << "photo.png" << qint64(5242880) << "image/png";
        QTest::newRow("text") << "notes.txt" << qint64(12) << "text/plain";
        // The type is taken from the name, not the content, which is the same pattern for every
        // row. An unknown or missing extension falls back to the general binary type.
        QTest::newRow("unknown extension")
            << "data.zzqx9" << qint64(3) << "application/octet-stream";
        QTest::newRow("no extension") << "recording" << qint64(3) << "application/octet-stream";
        // The name has to arrive unchanged in the part's header, including its letters outside
        // ASCII and the blank.
        QTest::newRow("Persian name")
            << QStringLiteral("سند نهایی.pdf") << qint64(64) << "application/pdf";
        // A file of no bytes is allowed; unlike an empty message it is sent as it is.
        QTest::newRow("empty file") << "empty.txt" << qint64(0) << "text/plain";
    }
    void upload_multipart() {
        QFETCH(QString, file_name);
        QFETCH(qint64, size);
        QFETCH(QString, content_type);

        QTemporaryDir dir;
        const QString path = dir.filePath(file_name);
        QByteArray bytes(size, '\0');
        for (qint64 i = 0; i < size; ++i) {
            // Steps through the values 0 to 250 in a scattered order, 0, 131, 11, 142 and so on,
            // repeating after 251 bytes. Longer files therefore contain zero bytes and line
            // breaks, which a careless multipart body would damage.
            bytes[i] = char(i * 131 % 251);
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closed before the upload so that buffered bytes are on disk when the client opens the
        // file.
        f.close();

        ScriptedServer server;
        server.script("upload", ScriptedReply::json(R"({"ok":true})"));
        MobileApiClient client(config_for(server.api_url()), TOKEN);
        client.upload(31, path);

        const auto sent = server.requests_for("upload");
        QCOMPARE(sent.size(), size_t(1));
        const RecordedRequest& r = sent.front();
        QCOMPARE(r.target, API_PATH + "?action=upload");
        QVERIFY(r.content_type.startsWith("multipart/form-data"));
        QCOMPARE(r.header("x-api-token"), TOKEN);
        const auto parts = r.multipart();
        // Two parts in a fixed order: the conversation number as a plain field without a file
        // name, then the file.
        QCOMPARE(parts.size(), size_t(2));
        QCOMPARE(parts[0].name, QStringLiteral("conversation_id"));
        QCOMPARE(parts[0].file_name, QString());
        QCOMPARE(parts[0].data, QByteArray("31"));
        QCOMPARE(parts[1].name, QStringLiteral("file"));
        QCOMPARE(parts[1].file_name, file_name);
        QCOMPARE(parts[1].content_type, content_type);
        QVERIFY(parts[1].data == bytes);
    }

    void upload_refused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString missing = QStringLiteral("فایل انتخاب‌شده پیدا نشد.");
        QTest::newRow("one byte over") << "big" << QStringLiteral("حداکثر حجم فایل ۵ مگابایت است.");
        QTest::newRow("missing file") << "missing" << missing;
        // A folder exists on disk but is not a file, so it gets the same message as a path that
        // leads nowhere.
        QTest::newRow("folder") << "folder" << missing;
        QTest::newRow("empty path") << "empty" << missing;
    }
    void upload_refused() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Stays empty for the "empty" kind, which has no branch below because the empty path is
        // itself the case.
        QString path;
        if (kind == "big") {
            path = dir.filePath("big.bin");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 5242881 bytes, one above the largest upload accepted.
            f.write(QByteArray(5242881, 'x'));
        } else if (kind == "missing") {
            path = dir.filePath("gone.png");
        } else if (kind == "folder") {
            path = dir.path();
        }
        ScriptedServer server;
        server.set_fallback(ScriptedReply::json(R"({"ok":true})"));
        MobileApiClient client(config_for(server.api_url()), TOKEN);
        const auto error = api_error_from([&] { client.upload(1, path); });
        QVERIFY(error);
        QCOMPARE(error->message(), message);
        QCOMPARE(error->status(), std::optional(422));
        // All four refusals share one status and code, so only the message tells a file that is
        // too large from one that was not found.
        QCOMPARE(error->code(), std::optional(QStringLiteral("upload_failed")));
        QCOMPARE(server.request_count(), 0);
    }

    void login_takes_token_from_reply_data() {
        QTest::addColumn<QByteArray>("reply");
        // An empty device means that the client must fill in its own default name, which the test
        // looks up through default_device_name().
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("token");
        QTest::newRow("token") << QByteArray(R"({"ok":true,"token":"T-9","expires_in":3600})")
                               << "DESK-7"
                               << "T-9";
        // A successful reply without a token leaves an empty token, neither the old one nor none
        // at all. A token of null is read the same way.
        QTest::newRow("missing token, default device") << QByteArray(R"({"ok":true})") << ""
                                                       << "";
        QTest::newRow("null token") << QByteArray(R"({"ok":true,"token":null})") << "x"
                                    << "";
    }
    void login_takes_token_from_reply() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, device);
        QFETCH(QString, token);
        ScriptedServer server;
        server.script("login", ScriptedReply::json(reply));
        // Starts with a token so that the test can show it being replaced, and can show that login
        // does not send it along.
        MobileApiClient client(config_for(server.api_url()), QStringLiteral("old"));
        client.login(" \t op@example.test ", "secret", device);
        // Compares against a filled optional even when the text is empty, so an unset token would
        // fail here.
        QCOMPARE(client.token(), std::optional(token));
        const RecordedRequest r = server.requests_for("login").front();
        QCOMPARE(r.form_value("email"), QStringLiteral("op@example.test"));
        QCOMPARE(r.form_value("device"),
                 device.isEmpty() ? MobileApiClient::default_device_name() : device);
        QCOMPARE(r.headers.count("authorization"), size_t(0));
    }

    void failed_login_keeps_token() {
        ScriptedServer server;
        // The refusal carries a token on purpose: the client must ignore it and go by the failure.
        server.script("login", ScriptedReply::json(
                                   R"({"ok":false,"error":"رمز اشتباه است","token":"x"})", 401));
        MobileApiClient client(config_for(server.api_url()), QStringLiteral("old"));
        const auto error = api_error_from([&] { client.login("a@b.c", "bad"); });
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("رمز اشتباه است"));
        QCOMPARE(client.token(), std::optional(QStringLiteral("old")));
    }

    void logout_clears_token_only_on_success_data() {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("success") << "success" << true;
        QTest::newRow("server failure") << "server failure" << false;
        QTest::newRow("transport failure") << "transport failure" << false;
    }
    // A logout that failed leaves the client signed in, so the operator can try again with the
    // same token.
    void logout_clears_token_only_on_success() {
        QFETCH(QString, outcome);
        QFETCH(bool, cleared);
        // Held by pointer so that the transport case can destroy it in the middle of the test.
        auto server = std::make_unique<ScriptedServer>();
        server->script("logout", outcome == "success"
                                     ? ScriptedReply::json(R"({"ok":true})")
                                     : ScriptedReply::json(R"({"ok":false,"error":"x"})", 500));
        MobileApiClient client(config_for(server->api_url()), TOKEN);
        if (outcome == "transport failure") {
            // The client was built while the server still had an address. With the server gone the
            // request finds no one to answer it, which makes a transport failure instead of an
            // error reply.
            server.reset();
        }
        try {
            // Two of the three outcomes throw, and the exception itself does not matter here. The
            // token compared below gives the verdict for all of them.
            client.logout();
        } catch (const ApiError&) {
        }
        QCOMPARE(client.token(), cleared ? std::nullopt : std::optional(TOKEN));
    }
};

QTEST_GUILESS_MAIN(MobileApiClientTest)
#include "test_mobile_api_client.moc"
