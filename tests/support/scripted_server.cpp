/*
 * Runs an HTTP or HTTPS server on its own thread that records what it receives and answers as the
 * test has set out. A request is copied into a RecordedRequest and stored, then a reply is chosen:
 * the test's handler first, then a fixed path, then the action's script, then the fallback. The
 * reply's fields decide whether it is delayed, dropped, paced, streamed or sent whole. The test's
 * thread and the server's threads meet in State, under its mutex, and a stop signal cuts short the
 * scripted waits when the server goes.
 */
#include "support/scripted_server.h"

#include "dev/mock-service/tls_handshakes.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

// Names are stored in lower case by State::handle, so one passed with capitals finds nothing. A
// missing header gives a null string.
QString RecordedRequest::header(const std::string& lower_name) const {
    const auto it = headers.find(lower_name);
    return it == headers.end() ? QString() : QString::fromStdString(it->second);
}

QString RecordedRequest::query_value(const QString& name) const {
    for (const auto& [k, v] : query) {
        if (k == name) {
            return v;
        }
    }
    return QString();
}

// Parses the body anew on each call and keeps the order and any repeated names, which a map would
// lose.
QList<std::pair<QString, QString>> RecordedRequest::form() const {
    QList<std::pair<QString, QString>> out;
    if (body.isEmpty()) {
        return out;
    }
    const auto decode = [](QByteArray part) {
        // Has to come before the percent-decoding, or an encoded plus would turn into a blank too:
        // "1%2B2+3" gives "1+2 3".
        part.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
    };
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // The first "=" alone divides name from value, so "a=b=c" gives "a" and "b=c"; a pair
        // without one is a name with an empty value.
        out.append(eq < 0 ? std::pair{decode(pair), QString()}
                          : std::pair{decode(pair.left(eq)), decode(pair.mid(eq + 1))});
    }
    return out;
}

QString RecordedRequest::form_value(const QString& name) const {
    for (const auto& [k, v] : form()) {
        if (k == name) {
            return v;
        }
    }
    return QString();
}

std::vector<RecordedPart> RecordedRequest::multipart() const {
    return parts;
}

ScriptedReply ScriptedReply::json(const QByteArray& body, int status) {
    ScriptedReply r;
    r.status = status;
    r.body = body;
    return r;
}

ScriptedReply ScriptedReply::redirect(const QString& location, int status) {
    ScriptedReply r;
    r.status = status;
    r.body = QByteArray();
    r.headers.emplace_back("Location", location.toStdString());
    return r;
}

// One byte at a time with a wait before each but the first: 100 bytes at 10 ms take at least 990
// ms.
ScriptedReply ScriptedReply::trickle(const QByteArray& body, int interval_ms) {
    ScriptedReply r = json(body);
    r.trickle_ms = interval_ms;
    return r;
}

// Sends `after_bytes` bytes, waits once and sends the rest. 0 waits before the first byte; the
// value must not exceed the body's length, since set_paced_body reads that far.
ScriptedReply ScriptedReply::stall(const QByteArray& body, qsizetype after_bytes, int pause_ms) {
    ScriptedReply r = json(body);
    r.pause_after = after_bytes;
    r.pause_ms = pause_ms;
    return r;
}

ThrowawayCertificate ThrowawayCertificate::create() {
    // Shared by the whole process and kept until it exits, so the slow key generation runs once
    // and later servers reuse the pair.
    static QTemporaryDir dir;
    ThrowawayCertificate c{dir.filePath(QStringLiteral("cert.pem")),
                           dir.filePath(QStringLiteral("key.pem"))};
    if (!QFile::exists(c.cert_path)) {
        QProcess p;
        p.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                 QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                 QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                 QStringLiteral("-keyout"), c.key_path, QStringLiteral("-out"), c.cert_path});
        // A missing openssl ends here as well: waitForFinished returns false for a process that
        // did not start.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            throw std::runtime_error("openssl could not make a test certificate");
        }
    }
    return c;
}

// What the test's thread and the server's threads share. It lives on the heap, so the address that
// the request callbacks keep stays valid for as long as the server runs.
struct ScriptedServer::State {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    QString host;
    int port = 0;
    bool tls = false;
    mock::TlsHandshakeCounter handshakes;
    // Guards the scripts, replies, handler and records below, and `stopping`. The server, host,
    // port and tls are set in the constructor and need no lock afterwards.
    mutable std::mutex mutex;
    std::map<QString, std::vector<ScriptedReply>> scripts;
    // How many replies of an action's script have been given out; it picks the next one.
    std::map<QString, size_t> used;
    std::map<QString, ScriptedReply> paths;
    std::function<std::optional<ScriptedReply>(const RecordedRequest&)> handler;
    ScriptedReply fallback =
        ScriptedReply::json(R"({"ok":false,"error":"not scripted","code":"unknown_action"})", 404);
    std::vector<RecordedRequest> records;
    // Client addresses with their ports. Requests on one kept connection share an entry, so the
    // size tells how many connections carried requests.
    std::set<std::string> connections;
    // Set when the server goes, so that no scripted wait holds it up.
    bool stopping = false;
    std::condition_variable stop_signal;

    // Waits `ms`; false when the server is stopping.
    bool pause(int ms) {
        // The wait releases the mutex, so other requests and the test go on meanwhile. Callers
        // must not hold it already, since std::mutex cannot be locked twice by one thread.
        std::unique_lock lock(mutex);
        return !stop_signal.wait_for(lock, std::chrono::milliseconds(ms),
                                     [this] { return stopping; });
    }

    // The library calls the provider again with a growing offset until the whole length is
    // written. With 30 bytes and `pause_after` 10, the first call writes 10, and the second waits
    // and writes the other 20.
    void set_paced_body(httplib::Response& res, const ScriptedReply& reply) {
        // The provider runs after the handler has returned, so it holds the bytes through a shared
        // pointer and the reply by copy.
        auto body = std::make_shared<const std::string>(reply.body.toStdString());
        // Without a pause the mark sits at the body's end, an offset at which there is nothing
        // left to send.
        const size_t pause_at =
            reply.pause_after < 0 ? body->size() : static_cast<size_t>(reply.pause_after);
        res.set_content_provider(
            body->size(), reply.content_type.toStdString(),
            [this, body, pause_at, reply](size_t offset, size_t, httplib::DataSink& sink) {
                size_t end = offset < pause_at ? pause_at : body->size();
                // Returning false ends the response early, which lets a stopping server finish.
                if (offset == pause_at && !pause(reply.pause_ms)) {
                    return false;
                }
                if (reply.trickle_ms > 0) {
                    if (offset > 0 && !pause(reply.trickle_ms)) {
                        return false;
                    }
                    // Trickling overrides the larger piece chosen above; at the pause mark both
                    // waits apply, one after the other.
                    end = offset + 1;
                }
                return sink.write(body->data() + offset, end - offset);
            });
    }

    // Makes a large reply from a small body without holding it in memory: 5 bytes with `repeat_to`
    // 12 go out as pieces of 5, 5 and 2.
    void set_streamed_body(httplib::Response& res, const ScriptedReply& reply) {
        auto body = std::make_shared<const std::string>(reply.body.toStdString());
        const size_t total =
            reply.repeat_to < 0 ? body->size() : static_cast<size_t>(reply.repeat_to);
        // The next piece from `offset` on: the body again and again, 64 KiB at most.
        const auto piece = [body, total](size_t offset) -> std::pair<const char*, size_t> {
            if (body->empty() || offset >= total) {
                return {nullptr, 0};
            }
            // Goes on inside the body where the last piece stopped, as pieces capped at 64 KiB may
            // end in the middle of it.
            const size_t at = offset % body->size();
            return {body->data() + at,
                    std::min({body->size() - at, total - offset, size_t(64 * 1024)})};
        };
        const std::string type = reply.content_type.toStdString();
        // With a known total the reply carries its length; a chunked one has none, so its end must
        // be told with sink.done().
        if (!reply.chunked) {
            res.set_content_provider(total, type,
                                     [piece](size_t offset, size_t, httplib::DataSink& sink) {
                                         const auto [data, n] = piece(offset);
                                         return n == 0 || sink.write(data, n);
                                     });
            return;
        }
        res.set_chunked_content_provider(type, [piece](size_t offset, httplib::DataSink& sink) {
            const auto [data, n] = piece(offset);
            if (n == 0) {
                sink.done();
                return true;
            }
            return sink.write(data, n);
        });
    }

    // Bodies are read here rather than by the library, which refuses URL-encoded
    // forms over 8 KiB and keeps no body for multipart requests.
    void handle_with_body(const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& reader) {
        std::string body;
        std::vector<RecordedPart> parts;
        if (req.is_multipart_form_data()) {
            // The first callback opens a part and the second adds to the newest one. Content may
            // come in several calls, so it is appended.
            reader(
                [&](const httplib::MultipartFormData& head) {
                    parts.push_back({QString::fromStdString(head.name),
                                     QString::fromStdString(head.filename),
                                     QString::fromStdString(head.content_type), QByteArray()});
                    return true;
                },
                [&](const char* data, size_t n) {
                    parts.back().data.append(data, static_cast<qsizetype>(n));
                    return true;
                });
        } else {
            reader([&](const char* data, size_t n) {
                body.append(data, n);
                return true;
            });
        }
        handle(req, res, QByteArray::fromStdString(body), std::move(parts));
    }

    // Both kinds of route end here. Those without a body reader leave `body` and `parts` at their
    // empty defaults.
    void handle(const httplib::Request& req, httplib::Response& res, QByteArray body = {},
                std::vector<RecordedPart> parts = {}) {
        RecordedRequest r;
        r.method = QString::fromStdString(req.method);
        r.target = QString::fromStdString(req.target);
        r.path = QString::fromStdString(req.path);
        // The query is read from the raw target, which keeps the order and repeats. QUrlQuery
        // leaves "+" as it is, unlike form(), which makes it a blank.
        const int q = r.target.indexOf(QLatin1Char('?'));
        if (q >= 0) {
            const QUrlQuery query(r.target.mid(q + 1));
            for (const auto& [k, v] : query.queryItems(QUrl::FullyDecoded)) {
                r.query.append({k, v});
            }
        }
        for (const auto& [k, v] : req.headers) {
            std::string lower = k;
            for (char& ch : lower) {
                // The cast to unsigned char matters: std::tolower is undefined for the negative
                // values a plain char can hold.
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            }
            r.headers.emplace(lower, v);
        }
        // Routes without a reader pass no body, so whatever the library has read itself is taken.
        r.body = body.isEmpty() ? QByteArray::fromStdString(req.body) : body;
        r.parts = std::move(parts);
        r.content_type = r.header("content-type");
        r.remote = QString::fromStdString(req.remote_addr) + QLatin1Char(':') +
                   QString::number(req.remote_port);

        ScriptedReply reply;
        {
            std::lock_guard lock(mutex);
            // Stored before a reply is chosen, so delayed and dropped requests are counted too,
            // and as soon as they arrive.
            records.push_back(r);
            connections.insert(r.remote.toStdString());
            std::optional<ScriptedReply> chosen;
            if (handler) {
                // Runs with the mutex held, so the handler must not call this server's methods
                // that lock it, such as requests() or script(): that would deadlock.
                chosen = handler(r);
            }
            if (!chosen) {
                const auto p = paths.find(r.path);
                if (p != paths.end()) {
                    chosen = p->second;
                }
            }
            if (!chosen) {
                const auto s = scripts.find(r.action());
                if (s != scripts.end() && !s->second.empty()) {
                    size_t& n = used[r.action()];
                    // The last reply repeats once the script runs out: with two replies, the uses
                    // 0, 1, 2 and 3 give the replies 0, 1, 1 and 1.
                    chosen = s->second[std::min(n, s->second.size() - 1)];
                    ++n;
                }
            }
            reply = chosen.value_or(fallback);
        }
        // Waits outside the lock taken above, so a slow reply does not hold up other requests.
        if (reply.delay_ms > 0 && !pause(reply.delay_ms)) {
            return;
        }
        if (reply.drop_connection) {
            // A body is promised and never comes, so the client is left
            // without an answer, not with an empty one.
            res.status = reply.status;
            res.set_header("Connection", "close");
            // The extra byte keeps the promised length above 0 even when the body is empty.
            res.set_content_provider(size_t(reply.body.size()) + 1,
                                     reply.content_type.toStdString(),
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.status = reply.status;
        for (const auto& [k, v] : reply.headers) {
            res.set_header(k.c_str(), v);
        }
        // Pacing comes first: a reply that trickles or pauses ignores `repeat_to` and `chunked`.
        if (reply.trickle_ms > 0 || reply.pause_after >= 0) {
            set_paced_body(res, reply);
        } else if (reply.repeat_to >= 0 || reply.chunked) {
            set_streamed_body(res, reply);
        } else {
            res.set_content(reply.body.toStdString(), reply.content_type.toStdString().c_str());
        }
    }
};

ScriptedServer::ScriptedServer(Tls tls, const QString& host)
    : state_(std::make_unique<State>()) {
    state_->host = host;
    if (tls == Tls::SelfSigned) {
        const auto cert = ThrowawayCertificate::create();
        auto server = std::make_unique<httplib::SSLServer>(cert.cert_path.toLocal8Bit().constData(),
                                                           cert.key_path.toLocal8Bit().constData());
        // The counter hooks into the TLS context, which is of use when the certificate and key
        // have loaded.
        if (server->is_valid()) {
            state_->handshakes.attach(server->ssl_context());
        }
        state_->server = std::move(server);
        state_->tls = true;
    } else {
        state_->server = std::make_unique<httplib::Server>();
    }
    // The callbacks keep this plain pointer; the destructor joins the server's thread before State
    // is freed.
    auto* s = state_.get();
    auto handle = [s](const httplib::Request& req, httplib::Response& res) { s->handle(req, res); };
    state_->server->Get(".*", handle);
    auto handle_with_body = [s](const httplib::Request& req, httplib::Response& res,
                                const httplib::ContentReader& reader) {
        s->handle_with_body(req, res, reader);
    };
    // Requests with a body take the reading handlers; empty ones the others.
    state_->server->Post(".*", handle_with_body);
    state_->server->Put(".*", handle_with_body);
    state_->server->Post(".*", handle);
    state_->server->Put(".*", handle);
    state_->server->Delete(".*", handle);
    // A low limit would make the server close kept connections by itself, and connection_count()
    // would then rise without the client's doing.
    state_->server->set_keep_alive_max_count(100000);
    // Replies go out in several writes; without this, delayed ACKs add 40 ms
    // to every call on a kept connection.
    state_->server->set_tcp_nodelay(true);
    state_->server->set_payload_max_length(64 * 1024 * 1024);
    // Takes a free port, so tests can run side by side. Binding before the thread starts means the
    // port is known when the constructor returns.
    state_->port = state_->server->bind_to_any_port(host.toStdString());
    if (state_->port <= 0) {
        throw std::runtime_error("scripted server could not bind");
    }
    state_->thread = std::thread([s] { s->server->listen_after_bind(); });
    // A server destroyed at once would otherwise be told to stop before it listens, and join() in
    // the destructor could wait for ever.
    while (!state_->server->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

ScriptedServer::~ScriptedServer() {
    {
        // Set under the lock, so a wait that has just tested the flag cannot miss the signal that
        // follows.
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    // Wakes the scripted waits before the server is stopped; otherwise join() would last as long
    // as the longest of them.
    state_->stop_signal.notify_all();
    state_->server->stop();
    if (state_->thread.joinable()) {
        state_->thread.join();
    }
}

int ScriptedServer::port() const {
    return state_->port;
}

// Built from the host given and the port bound, so it is valid once the constructor has returned.
QString ScriptedServer::origin() const {
    return QStringLiteral("%1://%2:%3")
        .arg(state_->tls ? QStringLiteral("https") : QStringLiteral("http"), state_->host)
        .arg(state_->port);
}

QString ScriptedServer::api_url() const {
    return origin() + QStringLiteral("/api/mobile.php");
}

// Replaces the action's earlier script and starts again from the first reply. An empty list counts
// as no script, so the fallback answers.
void ScriptedServer::script(const QString& action, std::vector<ScriptedReply> replies) {
    std::lock_guard lock(state_->mutex);
    state_->scripts[action] = std::move(replies);
    state_->used[action] = 0;
}

// `path` is compared whole and without the query. It goes before any action script, so a request
// to it does not use up a scripted reply.
void ScriptedServer::serve_path(const QString& path, ScriptedReply reply) {
    std::lock_guard lock(state_->mutex);
    state_->paths[path] = std::move(reply);
}

// Asked first for each request; std::nullopt passes the request on to the paths and scripts.
void ScriptedServer::set_handler(
    std::function<std::optional<ScriptedReply>(const RecordedRequest&)> handler) {
    std::lock_guard lock(state_->mutex);
    state_->handler = std::move(handler);
}

void ScriptedServer::set_fallback(ScriptedReply reply) {
    std::lock_guard lock(state_->mutex);
    state_->fallback = std::move(reply);
}

// Returns a copy, so the caller can go through it while further requests arrive.
std::vector<RecordedRequest> ScriptedServer::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->records;
}

std::vector<RecordedRequest> ScriptedServer::requests_for(const QString& action) const {
    std::lock_guard lock(state_->mutex);
    std::vector<RecordedRequest> out;
    for (const auto& r : state_->records) {
        if (r.action() == action) {
            out.push_back(r);
        }
    }
    return out;
}

int ScriptedServer::request_count() const {
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->records.size());
}

int ScriptedServer::connection_count() const {
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->connections.size());
}

int ScriptedServer::full_tls_handshakes() const {
    return state_->handshakes.counts().full;
}

int ScriptedServer::resumed_tls_handshakes() const {
    return state_->handshakes.counts().resumed;
}

// Scripts keep their place and the TLS counts stay. A connection still open is counted again at
// its next request, since connections are noted per request.
void ScriptedServer::clear_records() {
    std::lock_guard lock(state_->mutex);
    state_->records.clear();
    state_->connections.clear();
}
