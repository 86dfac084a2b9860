// Requests the server must refuse with an envelope and a 4xx status, and
// keep serving afterwards.

#include "mock_fixture.h"

#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Writes raw bytes on a fresh connection and reads until the server closes
// it (or ten seconds pass without data).
QByteArray raw_exchange(int port, const QByteArray& bytes) {
    // A bare socket sends the bytes exactly as given, so a case can hold something that is not
    // valid HTTP at all.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Port and address must both be in network byte order; the loopback constant is defined in
    // host order.
    addr.sin_port = htons(quint16(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        // This text is neither empty nor the start of an HTTP answer, so the caller's check fails
        // and prints it.
        return "connect failed";
    }
    // The limit applies to each recv() and not to the whole exchange. When it runs out, recv()
    // returns -1 and the loop ends with what has arrived so far.
    timeval timeout{10, 0}; // the server closes once it has answered
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // The server may close before it has read everything. MSG_NOSIGNAL turns the resulting
    // SIGPIPE, which would end the test program, into an error return. The half-close that follows
    // tells the server no more bytes will come, while the reply can still be read.
    [[maybe_unused]] const auto written =
        ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    QByteArray reply;
    char buffer[4096];
    ssize_t n = 0;
    // Zero means the server closed the connection, and a negative value means a timeout or a
    // reset. Both end the loop, so a connection dropped without an answer gives an empty reply.
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        reply.append(buffer, int(n));
    }
    ::close(fd);
    return reply;
}

} // namespace

// Sends bad requests to one running server and checks the status and the error envelope, then in
// most tests that a plain ping still works. Each slot ending in _data supplies the rows for the
// slot named before the suffix, and Qt Test runs that slot once per row. Service and session are
// shared by all rows, so a row that damaged them would also fail the rows after it.
class MalformedTest : public SignedInTest {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test, not before each row. The tests rely on api_
    // and service_ being ready afterwards.
    void initTestCase() { start_signed_in(); }
    void cleanupTestCase() { stop_service(); }

    // The query and form columns hold text already encoded for the wire, so a row can carry broken
    // escapes. Values must be streamed in the order and with the types of the columns.
    void refused_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("no action") << "GET"
                                   << ""
                                   << "" << 400 << "unknown_action";
        // A missing action and an unknown one share the same code; only the status, 400 against
        // 404, tells them apart.
        QTest::newRow("unknown action") << "GET"
                                        << "action=explode"
                                        << "" << 404 << "unknown_action";
        // The action counts only in the URL. With ping in the body alone, the answer is the same
        // as for no action.
        QTest::newRow("action in the body only") << "POST"
                                                 << ""
                                                 << "action=ping" << 400 << "unknown_action";
        QTest::newRow("GET of a POST action") << "GET"
                                              << "conversation_id=1&body=x&action=send"
                                              << "" << 405 << "method_not_allowed";
        QTest::newRow("POST of a GET action") << "POST"
                                              << "action=badge"
                                              << "" << 405 << "method_not_allowed";
        QTest::newRow("messages without id") << "GET"
                                             << "action=messages"
                                             << "" << 400 << "missing_parameter";
        QTest::newRow("messages with a word") << "GET"
                                              << "conversation_id=abc&action=messages"
                                              << "" << 400 << "invalid_parameter";
        QTest::newRow("negative id") << "GET"
                                     << "conversation_id=-1&action=messages"
                                     << "" << 400 << "invalid_parameter";
        // The number must not be cut down to 1, which is a conversation that other rows use.
        QTest::newRow("fraction id") << "GET"
                                     << "conversation_id=1.5&action=messages"
                                     << "" << 400 << "invalid_parameter";
        // Twenty digits exceed the largest signed 64-bit value, which has nineteen. The id must be
        // refused, not wrapped or clamped to some other number.
        QTest::newRow("huge id") << "GET"
                                 << "conversation_id=99999999999999999999&action=messages"
                                 << "" << 400 << "invalid_parameter";
        QTest::newRow("unknown conversation") << "GET"
                                              << "conversation_id=424242&action=messages"
                                              << "" << 404 << "not_found";
        // Zero passes as a number and fails only at the lookup, so it gives 404, while -1 above is
        // refused as a value with 400.
        QTest::newRow("id zero") << "POST"
                                 << "action=close"
                                 << "conversation_id=0" << 404 << "not_found";
        QTest::newRow("after is a word") << "GET"
                                         << "conversation_id=1&after=last&action=messages"
                                         << "" << 400 << "invalid_parameter";
        QTest::newRow("history without before") << "GET"
                                                << "conversation_id=1&action=history"
                                                << "" << 400 << "missing_parameter";
        // An absent message text is a validation error with 422, unlike an absent id or user,
        // which gives 400 and missing_parameter.
        QTest::newRow("send without body") << "POST"
                                           << "action=send"
                                           << "conversation_id=1" << 422 << "validation";
        // The escapes decode to a space, a newline and a space, so a text of white space alone
        // counts as no text.
        QTest::newRow("send blanks only")
            << "POST"
            << "action=send"
            << "conversation_id=1&body=%20%0A%20" << 422 << "validation";
        // The letters are ASCII, so 2001 characters are also 2001 bytes. This row does not show
        // which of the two the server counts.
        QTest::newRow("send too long")
            << "POST"
            << "action=send"
            << "conversation_id=1&body=" + QString(2001, 'a') << 422 << "validation";
        QTest::newRow("send odd type")
            << "POST"
            << "action=send"
            << "conversation_id=1&body=x&type=shout" << 422 << "validation";
        QTest::newRow("assign without user") << "POST"
                                             << "action=assign"
                                             << "conversation_id=1" << 400 << "missing_parameter";
        QTest::newRow("assign user word")
            << "POST"
            << "action=assign"
            << "conversation_id=1&user_id=me" << 400 << "invalid_parameter";
        QTest::newRow("odd priority") << "POST"
                                      << "action=conv_update"
                                      << "conversation_id=1&priority=urgent" << 422 << "validation";
        QTest::newRow("odd status") << "POST"
                                    << "action=set_status"
                                    << "status=away" << 422 << "validation";
        QTest::newRow("upload without file") << "POST"
                                             << "action=upload"
                                             << "conversation_id=1" << 422 << "upload_failed";
        // The code is the same as for a bad page number below but the status is 422 instead of
        // 400, so neither column can be derived from the other.
        QTest::newRow("conversations odd tab") << "GET"
                                               << "assigned=them&action=conversations"
                                               << "" << 422 << "invalid_parameter";
        QTest::newRow("conversations page word") << "GET"
                                                 << "page=two&action=conversations"
                                                 << "" << 400 << "invalid_parameter";
        QTest::newRow("reports days word") << "GET"
                                           << "days=week&action=reports"
                                           << "" << 400 << "invalid_parameter";
        QTest::newRow("sync cursor word") << "GET"
                                          << "last_message_id=x&wait=1&action=sync"
                                          << "" << 400 << "invalid_parameter";
        // The negative wait must be refused at once and not taken as a time to hold the request
        // open.
        QTest::newRow("sync wait negative") << "GET"
                                            << "last_message_id=0&wait=-5&action=sync"
                                            << "" << 400 << "invalid_parameter";
        QTest::newRow("login without fields") << "POST"
                                              << "action=login"
                                              << "" << 422 << "validation";
        // ZZ is not a pair of hex digits, and the last percent sign has nothing after it. The
        // decoder must cope with both, and the result must then fail as an id.
        QTest::newRow("broken escapes") << "GET"
                                        << "conversation_id=%ZZ%&action=messages"
                                        << "" << 400 << "invalid_parameter";
    }
    void refused() {
        QFETCH(QString, method);
        QFETCH(QString, query);
        QFETCH(QString, form);
        QFETCH(int, status);
        QFETCH(QString, code);
        // The question mark is added only when there is a query, so the row without an action
        // requests the bare path.
        const std::string target =
            "/api/mobile.php" + (query.isEmpty() ? std::string() : "?" + query.toStdString());
        const HttpResult r = api_->raw(method.toStdString(), target, form.toStdString(),
                                       "application/x-www-form-urlencoded");
        QCOMPARE(r.status, status);
        // Checked before any field is read, with the raw reply as the failure text, so an answer
        // that is not a JSON object shows what came instead.
        QVERIFY2(r.json_object, r.raw.constData());
        // Compares with a JSON false, so a reply that lacks the field fails here too.
        QCOMPARE(r.body["ok"], QJsonValue(false));
        QVERIFY(!r.body["error"].toString().isEmpty());
        QCOMPARE(r.body["code"].toString(), code);
        QVERIFY(api_->get("ping").ok());
    }

    void bodies_over_the_limit_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("form") << "form";
        QTest::newRow("upload") << "upload";
    }
    void bodies_over_the_limit() {
        QFETCH(QString, kind);
        // 6 MiB and 10 bytes, 6291466 in all. The letter needs no escaping, so the form row does
        // not grow on the wire.
        const QByteArray big(6 * 1024 * 1024 + 10, 'z');
        const HttpResult r =
            kind == "form"
                ? api_->post("send", {{"conversation_id", "1"}, {"body", QString::fromLatin1(big)}})
                : api_->upload(1, "big.bin", big, "application/octet-stream");
        // Both ways of sending must end in a readable 413 reply and not in a dropped connection.
        // The code field is left unchecked here, unlike in the file size test below.
        QCOMPARE(r.status, 413);
        QCOMPARE(r.body["ok"], QJsonValue(false));
        QVERIFY(!r.body["error"].toString().isEmpty());
        QVERIFY(api_->get("ping").ok());
    }

    void a_file_over_five_mebibytes_is_refused() {
        // One byte over: 5242881 is refused with the code for files.
        const HttpResult r = api_->upload(1, "big.bin", QByteArray(5 * 1024 * 1024 + 1, 'z'),
                                          "application/octet-stream");
        QCOMPARE(r.status, 413);
        QCOMPARE(r.body["code"].toString(), QStringLiteral("file_too_large"));
        // Exactly 5242880 bytes must pass, so the limit is inclusive. The request also carries
        // more than the file, so any limit on whole bodies has to leave room above this one.
        const HttpResult fits = api_->upload(1, "fits.bin", QByteArray(5 * 1024 * 1024, 'z'),
                                             "application/octet-stream");
        QVERIFY2(fits.ok(), fits.raw.constData());
    }

    void broken_http_keeps_the_server_up_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not http") << QByteArray("HELLO THERE\r\n\r\n");
        QTest::newRow("request line without version")
            << QByteArray("GET /api/mobile.php?action=ping\r\n\r\n");
        QTest::newRow("header without colon")
            << QByteArray("GET /api/mobile.php?action=ping HTTP/1.1\r\nHost 1\r\n\r\n");
        // The header promises 500 bytes and 17 follow. raw_exchange() then closes its sending
        // side, so the server can see that the other 483 will not come.
        QTest::newRow("body shorter than its length") << QByteArray(
            "POST /api/mobile.php?action=send HTTP/1.1\r\nHost: x\r\nContent-Type: "
            "application/x-www-form-urlencoded\r\nContent-Length: 500\r\n\r\nconversation_id=1");
        // The 100000 letters stand in the request line itself, ahead of any header field.
        QTest::newRow("huge header")
            << QByteArray("GET /?x=") + QByteArray(100000, 'a') + " HTTP/1.1\r\n\r\n";
        // The length is passed explicitly because the data begins with a zero byte; without it the
        // array would be empty.
        QTest::newRow("binary") << QByteArray("\x00\xff\x16\x03\x01\x02\x00", 7);
    }
    void broken_http_keeps_the_server_up() {
        QFETCH(QByteArray, bytes);
        const QByteArray reply = raw_exchange(service_->port(), bytes);
        // An answer or a closed connection, never a dead server.
        QVERIFY2(reply.isEmpty() || reply.startsWith("HTTP/1.1 "), reply.left(300).constData());
        // The ping goes through the usual client on a request of its own, so it shows that the
        // server outlived the broken one.
        QVERIFY(api_->get("ping").ok());
    }

    void unknown_paths_and_control_mistakes_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown path") << "GET"
                                      << "/nothing/here"
                                      << ""
                                      << "" << 404;
        // The slashes are escaped, so the path climbs out of the directory only once it is
        // decoded. The answer must be a plain 404, as for a file that does not exist.
        QTest::newRow("upload path traversal") << "GET"
                                               << "/uploads/..%2F..%2Fetc/passwd"
                                               << ""
                                               << "" << 404;
        QTest::newRow("control not json") << "POST"
                                          << "/__control"
                                          << "{oops"
                                          << "application/json" << 400;
        // The content type alone decides here: a form gets 415, while broken text sent as JSON
        // gets 400.
        QTest::newRow("control form type") << "POST"
                                           << "/__control"
                                           << "drop=ping"
                                           << "application/x-www-form-urlencoded" << 415;
        // This is well-formed JSON with a word where a number belongs, so the refusal has to come
        // from checking the value and not from the parser.
        QTest::newRow("control odd value") << "POST"
                                           << "/__control"
                                           << R"({"latency_ms":{"ping":"slow"}})"
                                           << "application/json" << 400;
        // An unknown conversation inside a control request is a fault of that request and gives
        // 400, where the messages action answers 404.
        QTest::newRow("control unknown conversation")
            << "POST"
            << "/__control"
            << R"({"visitor_message":{"conversation_id":999,"body":"x"}})"
            << "application/json" << 400;
    }
    void unknown_paths_and_control_mistakes() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, body);
        QFETCH(QString, type);
        QFETCH(int, status);
        // The path is used as it stands, with no API prefix. Even paths outside the API must
        // answer with the JSON envelope; the code field is not compared.
        const HttpResult r = api_->raw(method.toStdString(), path.toStdString(), body.toStdString(),
                                       type.toStdString());
        QCOMPARE(r.status, status);
        QCOMPARE(r.body["ok"], QJsonValue(false));
        QVERIFY(!r.body["error"].toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(MalformedTest)
#include "test_malformed.moc"
