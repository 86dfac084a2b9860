#pragma once

// A real HTTP(S) server on a loopback address for tests: answers each request by the
// value of its `action` query parameter with scripted replies, records every
// request in wire order and counts the TCP connections it accepted (and, with
// TLS, the handshakes).

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One part of a multipart/form-data body.
struct RecordedPart {
    QString name;
    QString file_name; // empty for a plain field
    QString content_type;
    QByteArray data;
};

struct RecordedRequest {
    QString method;
    QString target; // path and query exactly as sent
    QString path;
    QList<std::pair<QString, QString>> query;        // in wire order
    std::multimap<std::string, std::string> headers; // names lower-cased
    QByteArray body;                                 // empty for multipart bodies: see `parts`
    std::vector<RecordedPart> parts;                 // multipart/form-data parts in wire order
    QString content_type;
    QString remote; // address:port, one per connection

    QString header(const std::string& lower_name) const;
    QString query_value(const QString& name) const;
    QString action() const { return query_value(QStringLiteral("action")); }

    // Fields of a URL-encoded body in wire order, decoded.
    QList<std::pair<QString, QString>> form() const;
    QString form_value(const QString& name) const;
    // Parts of a multipart/form-data body in wire order; empty for other bodies.
    std::vector<RecordedPart> multipart() const;
};

struct ScriptedReply {
    int status = 200;
    QByteArray body = "{\"ok\":true}";
    QByteArray content_type = "application/json";
    int delay_ms = 0; // before the reply is written
    std::vector<std::pair<std::string, std::string>> headers;
    // The headers go out, then the connection ends before the body.
    bool drop_connection = false;
    // Pacing of the body after the headers, for time-out tests. With
    // `trickle_ms` it goes out one byte at a time, that far apart; with
    // `pause_after` the first that many bytes go at once, then nothing for
    // `pause_ms`, then the rest. The Content-Length is always the whole body.
    int trickle_ms = 0;
    qsizetype pause_after = -1;
    int pause_ms = 0;
    // A body of `repeat_to` bytes, the body again and again, written as it
    // goes: a huge body without holding it. `chunked` sends the body in
    // chunks, without a Content-Length. Neither is paced.
    qsizetype repeat_to = -1;
    bool chunked = false;

    static ScriptedReply json(const QByteArray& body, int status = 200);
    static ScriptedReply redirect(const QString& location, int status = 302);
    static ScriptedReply trickle(const QByteArray& body, int interval_ms);
    static ScriptedReply stall(const QByteArray& body, qsizetype after_bytes, int pause_ms);
};

class ScriptedServer {
public:
    enum class Tls { Off, SelfSigned };
    // `host` is the loopback address to listen on; another one (127.0.0.2)
    // stands for a second host. The certificate is only for 127.0.0.1.
    explicit ScriptedServer(Tls tls = Tls::Off, const QString& host = QStringLiteral("127.0.0.1"));
    ~ScriptedServer();

    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const;
    // http(s)://HOST:PORT
    QString origin() const;
    // origin + "/api/mobile.php"
    QString api_url() const;

    // Replies for an action are used in order; the last one repeats.
    void script(const QString& action, std::vector<ScriptedReply> replies);
    void script(const QString& action, ScriptedReply reply) { script(action, std::vector{reply}); }
    // A reply for a path that is not the API script (pictures, redirects' targets).
    void serve_path(const QString& path, ScriptedReply reply);
    // Computes the reply; used before scripts when set.
    void set_handler(std::function<std::optional<ScriptedReply>(const RecordedRequest&)> handler);
    // Used when nothing else matches (default: 404 with an error envelope).
    void set_fallback(ScriptedReply reply);

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requests_for(const QString& action) const;
    int request_count() const;
    int connection_count() const;
    // TLS handshakes completed since the server started: full ones, and those
    // that resumed an earlier session.
    int full_tls_handshakes() const;
    int resumed_tls_handshakes() const;
    void clear_records();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A folder that holds a fresh self-signed certificate for 127.0.0.1.
struct ThrowawayCertificate {
    QString cert_path;
    QString key_path;
    static ThrowawayCertificate create();
};
