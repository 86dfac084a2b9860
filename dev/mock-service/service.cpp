/*
 * Runs a local HTTP or HTTPS server on the loopback address that answers a mobile API from an
 * in-memory workspace. start() loads or seeds the store, binds the port, then starts the listening
 * thread, the state saver and the optional visitor generators; stop() ends them in a set order and
 * writes the state a last time. Requests enter through Impl::route, which passes them to the API,
 * the control endpoint or the small site of uploads and avatars. Server workers, saver and
 * generators share one Store, whose mutex the code here holds while it reads or changes it.
 */
#include "service.h"

#include "actions.h"
#include "crypto.h"
#include "faults.h"
#include "hostile.h"
#include "media.h"
#include "seed.h"
#include "simulator.h"
#include "store.h"
#include "tls.h"
#include "tls_handshakes.h"
#include "visitor_stream.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <atomic>
#include <cstdio>
#include <httplib.h>
#include <stdexcept>
#include <thread>

namespace mock {

namespace {

const char* const API_PATH = "/api/mobile.php";
const char* const CONTROL_PATH = "/__control";
const char* const JSON_TYPE = "application/json; charset=utf-8";

// Plus signs become spaces before percent-decoding, so an encoded plus survives: "a+b%2Bc" gives
// "a b+c". In the other order it would turn into a space too.
QString form_decode(const std::string& text) {
    QByteArray bytes = QByteArray::fromStdString(text);
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

// application/x-www-form-urlencoded, for both the query and form bodies.
std::map<QString, QString> parse_pairs(const std::string& text) {
    std::map<QString, QString> out;
    size_t start = 0;
    // When no '&' is left, end is the text's size and start becomes size + 1, which ends the loop;
    // empty text passes once and adds nothing. "a=1&&a=2&b" yields a = "1" and b with a null
    // value: the empty pair is skipped and the second a is ignored.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string pair = text.substr(start, end - start);
        if (!pair.empty()) {
            // Only the first '=' separates, so "k=x=y" gives the value "x=y". Splitting comes
            // before decoding, which lets an encoded '&' or '=' stay inside a key or value.
            const size_t eq = pair.find('=');
            const QString key = form_decode(pair.substr(0, eq));
            const QString value =
                eq == std::string::npos ? QString() : form_decode(pair.substr(eq + 1));
            out.emplace(key, value); // the first occurrence wins
        }
        start = end + 1;
    }
    return out;
}

std::string json_text(const QJsonObject& body) {
    return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
}

void send_json(httplib::Response& res, int status, const QJsonObject& body) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(json_text(body), JSON_TYPE);
}

// Writes the status line and headers, then fails the body: the client sees
// the connection end in the middle of the reply.
void drop_connection(httplib::Response& res) {
    res.status = 200;
    res.set_header("Connection", "close");
    // The reply announces 1024 bytes, and the provider returns false on its first call, so the
    // announced length is never reached.
    res.set_content_provider(1024, "application/json",
                             [](size_t, size_t, httplib::DataSink&) { return false; });
}

// Takes the token from an Authorization header whose scheme is "bearer" in any letter case,
// otherwise from X-Api-Token. A header with another scheme, or with nothing after the prefix,
// falls through to the second header; with neither the result is empty.
QByteArray bearer_of(const httplib::Request& req) {
    const std::string auth = req.get_header_value("Authorization");
    const std::string prefix = "bearer ";
    if (auth.size() > prefix.size()) {
        std::string head = auth.substr(0, prefix.size());
        for (char& ch : head) {
            // std::tolower is undefined for negative values, which a plain char can hold, hence
            // the cast to unsigned char first.
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        }
        if (head == prefix) {
            return QByteArray::fromStdString(auth.substr(prefix.size())).trimmed();
        }
    }
    return QByteArray::fromStdString(req.get_header_value("X-Api-Token")).trimmed();
}

// Decides whether handle_site sends an attachment under its own type or as a download. The
// comparison is case-sensitive, and a type outside this list, such as text/html, becomes a
// download.
bool inline_type(const QString& type) {
    return type.startsWith(QLatin1String("image/")) || type.startsWith(QLatin1String("audio/")) ||
           type.startsWith(QLatin1String("video/")) || type == QLatin1String("application/pdf");
}

} // namespace

// Everything the service owns. The store and the faults are declared ahead of the objects built on
// references to them (api, simulator, stream), so they are destroyed after those.
struct MockService::Impl {
    ServiceOptions options;
    Store store;
    Faults faults;
    std::unique_ptr<Api> api;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::unique_ptr<VisitorSimulator> simulator;
    std::unique_ptr<VisitorStream> stream;
    std::optional<SelfSigned> cert;
    TlsHandshakeCounter handshakes;
    // 0 until start() binds; from then on the real port, even if the options asked for 0. A failed
    // bind leaves -1 or another non-positive value.
    int port = 0;
    bool started = false;

    std::thread saver;
    // Guards saver_stop only; the workspace has its own mutex in the store.
    std::mutex saver_mutex;
    std::condition_variable saver_wake;
    bool saver_stop = false;
    // The store revision that the state file is known to hold. write_state() skips its work while
    // the store still has this revision.
    std::uint64_t saved_revision = 0;

    explicit Impl(ServiceOptions o)
        : options(std::move(o)) {}

    // Has no trailing slash: site_base() adds one and api_base() adds a path that begins with one.
    // The result is useful only once the port is bound.
    QString origin() const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(options.tls ? "https" : "http").arg(port);
    }

    // True when the workspace came from the state file.
    bool load_state() {
        std::lock_guard lock(store.mutex);
        bool loaded = false;
        if (!options.state_file.isEmpty() && QFile::exists(options.state_file)) {
            QFile f(options.state_file);
            if (!f.open(QIODevice::ReadOnly)) {
                // An existing file that can't be read or parsed stops the start instead of falling
                // back to a seed, since a later save would then replace its contents. An empty
                // file counts as unparsable too.
                throw std::runtime_error("cannot read the state file " +
                                         options.state_file.toStdString());
            }
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
            if (!doc.isObject()) {
                throw std::runtime_error("the state file is not a JSON object: " +
                                         error.errorString().toStdString());
            }
            store.load_json(doc.object());
            loaded = true;
        }
        if (!loaded) {
            // A count of 0 means the default, so 0 gives 66 conversations and 10 gives 10.
            const int count = options.conversations ? options.conversations : SEED_CONVERSATIONS;
            if (options.hostile) {
                seed_hostile_workspace(store, count);
            } else {
                seed_workspace(store, count);
            }
        }
        // From here on the steps apply to a loaded workspace as well as a fresh one, so accounts
        // added to the options later still get their operator records.
        if (options.long_conversation > 0) {
            add_long_conversation(store, options.long_conversation);
        }
        attach_accounts(store, options.accounts);
        return loaded;
    }

    // Copies the workspace under the store's lock and writes it after releasing the lock, so
    // requests don't wait for the disk. Does nothing without a state file or when the revision is
    // already saved.
    void write_state() {
        if (options.state_file.isEmpty()) {
            return;
        }
        QByteArray bytes;
        std::uint64_t revision = 0;
        {
            std::lock_guard lock(store.mutex);
            if (store.revision == saved_revision) {
                return;
            }
            // The revision is read under the same lock as the data it describes. If revision 12 is
            // copied and a request moves the store to 13 during the write, 12 is recorded as saved
            // and the next call writes again.
            revision = store.revision;
            bytes = QJsonDocument(store.to_json()).toJson(QJsonDocument::Compact);
        }
        // QSaveFile writes a temporary file beside the target and renames it.
        QSaveFile f(options.state_file);
        // The result is checked only after the permissions are set, because these must be in place
        // before the first byte is written.
        const bool opened = f.open(QIODevice::WriteOnly);
        // Token hashes and the workspace are nobody else's business.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Until commit() succeeds the target keeps its old contents. On failure saved_revision
        // stays as it was, so the next call tries again.
        if (!opened || f.write(bytes) != bytes.size() || !f.commit()) {
            std::fprintf(stderr, "mock-service: could not write %s: %s\n",
                         qPrintable(options.state_file), qPrintable(f.errorString()));
            return;
        }
        saved_revision = revision;
    }

    void log(const httplib::Request& req, const httplib::Response& res, const QString& action) {
        if (!options.log_requests) {
            return;
        }
        // Other paths as they came, still percent-encoded: one line each,
        // whatever they hold.
        std::printf("[mock] %s %s %d\n", req.method.c_str(),
                    action.isEmpty() ? req.target.c_str() : qPrintable(action), res.status);
        // Output to a pipe or file is buffered in blocks, so without the flush lines would show up
        // late.
        std::fflush(stdout);
    }

    // Gathers query, form fields, file and token into one ApiRequest, asks the fault plan what to
    // do with the action, and then either sends an injected reply or lets the Api handle it. The
    // branches rank as drop, invalid JSON, wrong JSON kind, fixed status, real answer; in the
    // first four the Api is never called, so the request changes nothing in the workspace.
    void handle_api(const httplib::Request& req, httplib::Response& res) {
        ApiRequest r;
        r.method = QString::fromStdString(req.method);
        // The raw target is split here so that parse_pairs decodes each pair itself, with the same
        // rules as for a form body.
        const size_t q = req.target.find('?');
        if (q != std::string::npos) {
            r.query = parse_pairs(req.target.substr(q + 1));
        }
        const std::string type = req.get_header_value("Content-Type");
        // A prefix test, because the header may go on with parameters such as "; charset=UTF-8".
        if (type.rfind("application/x-www-form-urlencoded", 0) == 0) {
            r.form = parse_pairs(req.body);
        }
        for (const auto& [name, part] : req.files) {
            // Multipart parts: the one named "file" with a file name becomes the upload, and the
            // last such part wins. Parts without a file name are plain fields, where the first of
            // a name wins. A part with a file name under another field name is ignored.
            if (name == "file" && !part.filename.empty()) {
                r.file = ApiRequest::File{QString::fromStdString(part.filename),
                                          QString::fromStdString(part.content_type),
                                          QByteArray::fromStdString(part.content)};
            } else if (part.filename.empty()) {
                r.form.emplace(QString::fromStdString(name), QString::fromStdString(part.content));
            }
        }
        r.token = bearer_of(req);
        const QString action = r.action();

        const FaultPlan plan = faults.plan_for(action);
        // The delay comes before the work and applies to each kind of reply below, injected ones
        // included. It occupies the worker thread that serves this connection.
        if (plan.latency_ms > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(plan.latency_ms));
        }
        if (plan.drop) {
            drop_connection(res);
        } else if (plan.invalid_json) {
            // A plan may combine a broken body with a status; 0 means none was set, and the reply
            // is then a 200.
            res.status = plan.status ? plan.status : 200;
            res.set_content("<html><body>Service temporarily unavailable</body></html>",
                            "text/html");
        } else if (plan.not_object) {
            // Well-formed JSON of the wrong kind, as a confused proxy or an
            // older server might answer.
            res.status = plan.status ? plan.status : 200;
            res.set_content("[\"ok\", true]", JSON_TYPE);
        } else if (plan.status) {
            // A status below 400 gets a bare success object even though the request was not
            // carried out; 400 and above get the error envelope with the number in its text.
            send_json(res, plan.status,
                      plan.status >= 400
                          ? error_body(QStringLiteral("injected"),
                                       QStringLiteral("خطای آزمایشی سرور (%1)").arg(plan.status))
                          : QJsonObject{{"ok", true}});
        } else {
            const ApiReply reply = api->handle(r);
            if (plan.stall_ms > 0) {
                // Done and stored, but the answer is late, so a client may
                // give up on a request the server carried out.
                std::this_thread::sleep_for(std::chrono::milliseconds(plan.stall_ms));
            }
            // Hostile mode alters only replies with status 200; errors go out as the Api made
            // them.
            send_json(res, reply.status,
                      options.hostile && reply.status == 200 ? hostile_reply(action, reply.body)
                                                             : reply.body);
        }
        log(req, res, action);
    }

    // GET reports the current faults and, with TLS, the handshake counts. POST applies the parts
    // of its JSON object in order: faults, token expiry, typing, visitor message. The faults are
    // applied before the store's lock is taken; the rest runs under it.
    void handle_control(const httplib::Request& req, httplib::Response& res) {
        if (req.method == "GET") {
            QJsonObject reply{{"ok", true}, {"faults", faults.to_json()}};
            if (options.tls) {
                const TlsHandshakeCounts n = handshakes.counts();
                reply.insert("tls_handshakes",
                             QJsonObject{{"full", n.full}, {"resumed", n.resumed}});
            }
            send_json(res, 200, reply);
            return;
        }
        if (req.method != "POST") {
            send_json(res, 405, error_body("method_not_allowed", "GET or POST"));
            return;
        }
        // A JSON content type keeps browsers' cross-site forms out.
        if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
            send_json(res, 415, error_body("unsupported_media_type", "send application/json"));
            return;
        }
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
        if (!doc.isObject()) {
            send_json(res, 400, error_body("invalid_json", "the body must be a JSON object"));
            return;
        }
        const QJsonObject body = doc.object();
        // An empty string means the settings were accepted; otherwise it is the reason, which goes
        // back to the caller.
        const QString error = faults.apply(body);
        if (!error.isEmpty()) {
            send_json(res, 400, error_body("invalid_control", error));
            return;
        }
        QJsonObject reply{{"ok", true}};
        std::lock_guard lock(store.mutex);
        if (body.value("expire_tokens").toBool()) {
            for (auto& [hash, t] : store.tokens) {
                // Moves the expiry one second into the past. The minimum keeps tokens that ran out
                // earlier at their own time instead of pushing them forward.
                t.expires_at = std::min(t.expires_at, now_seconds() - 1);
            }
            store.touch();
        }
        const QJsonObject typing = body.value("typing").toObject();
        // Without a "typing" object the id reads as 0. An id the store doesn't know is skipped
        // silently here, unlike in visitor_message below.
        if (Conversation* c = store.conversation(typing.value("conversation_id").toInteger())) {
            c->typing = typing.value("text").toString();
            // Seconds become milliseconds: 10 lasts 10000 ms from now, and a missing or
            // non-integer value counts as 6, so 6000 ms.
            c->typing_until_ms = now_ms() + typing.value("seconds").toInteger(6) * 1000;
        }
        const QJsonObject visitor = body.value("visitor_message").toObject();
        if (!visitor.isEmpty()) {
            Conversation* c = store.conversation(visitor.value("conversation_id").toInteger());
            const QString text = visitor.value("body").toString().trimmed();
            // The body was trimmed above, so one made of spaces counts as empty and is refused.
            if (!c || text.isEmpty()) {
                send_json(res, 400,
                          error_body("invalid_control",
                                     "visitor_message needs a known conversation_id and a body"));
                return;
            }
            Message m;
            m.conversation_id = c->id;
            m.sender = QStringLiteral("visitor");
            m.body = text;
            m.delivered = true;
            // The reply carries the stored message as post_message returns it. The base passed
            // along ends in a slash, as the one that start() gives the Api does.
            reply.insert("message", store.message_json(store.post_message(m), origin() + "/"));
        }
        reply.insert("faults", faults.to_json());
        send_json(res, 200, reply);
    }

    // Serves a text page at the root, attachments under uploads and generated pictures under
    // avatars. Whatever matches none of them reaches the 404 at the end.
    void handle_site(const httplib::Request& req, httplib::Response& res) {
        const QString path =
            QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray::fromStdString(req.path)));
        // HEAD arrives here too, because the library sends it to the handlers registered for GET.
        if (req.method != "GET" && req.method != "HEAD") {
            send_json(res, 405, error_body("method_not_allowed", "GET only"));
            return;
        }
        if (path == QLatin1String("/")) {
            res.set_content("mock-service: the mobile API is at /api/mobile.php\n", "text/plain");
            return;
        }
        const QStringList parts = path.mid(1).split(QLatin1Char('/'));
        // "/uploads/KEY/NAME" splits into exactly three parts. The lock stays held until the bytes
        // are copied into the reply, since the pointer refers to an attachment inside the store.
        if (parts.size() == 3 && parts[0] == QLatin1String("uploads")) {
            std::lock_guard lock(store.mutex);
            const Attachment* a = store.attachment_by_key(parts[1]);
            // Key and name must both match; a known key with another name gets the same 404 as an
            // unknown key.
            if (a && a->name == parts[2]) {
                res.set_header("X-Content-Type-Options", "nosniff");
                res.set_header("Cache-Control", "private, max-age=3600");
                if (inline_type(a->content_type)) {
                    res.set_content(a->bytes.toStdString(), a->content_type.toStdString());
                } else {
                    // Anything that a browser might run is handed over as a download.
                    res.set_header("Content-Disposition", "attachment");
                    res.set_content(a->bytes.toStdString(), "application/octet-stream");
                }
                return;
            }
        }
        if (parts.size() == 2 && parts[0] == QLatin1String("avatars") &&
            parts[1].endsWith(QLatin1String(".png")) && parts[1].size() <= 80) {
            // Nothing is stored for avatars: the picture comes from the hash of the file name, so
            // a name gives the same image each time. Hex digits 0-5 and 6-11 of the hash give two
            // numbers of 24 bits each, at most 0xffffff.
            const QByteArray h = sha256_hex(parts[1].toUtf8());
            const quint32 a = h.left(6).toUInt(nullptr, 16);
            const quint32 b = h.mid(6, 6).toUInt(nullptr, 16);
            res.set_header("Cache-Control", "public, max-age=86400");
            res.set_content(make_png(96, 96, a, b).toStdString(), "image/png");
            return;
        }
        send_json(res, 404, error_body("not_found", "nothing here"));
    }

    // Picks the handler by exact path. handle_api writes its own log line because it knows the
    // action; the other requests are logged here by their target. A standard exception from a
    // handler becomes a 500 with its message and leaves this function without a log line.
    void route(const httplib::Request& req, httplib::Response& res) {
        try {
            if (req.path == API_PATH) {
                handle_api(req, res);
            } else if (req.path == CONTROL_PATH) {
                if (options.control) {
                    handle_control(req, res);
                } else {
                    send_json(res, 404, error_body("not_found", "the control endpoint is off"));
                }
                log(req, res, QString());
            } else {
                handle_site(req, res);
                log(req, res, QString());
            }
        } catch (const std::exception& e) {
            send_json(res, 500, error_body("internal", QString::fromUtf8(e.what())));
        }
    }
};

// Only stores the options; no file, port or thread is touched before start(). An empty account
// list gets the default account, so the rest of the code can count on at least one.
MockService::MockService(ServiceOptions options)
    : d(std::make_unique<Impl>(std::move(options))) {
    if (d->options.accounts.empty()) {
        d->options.accounts.push_back(default_account());
    }
}

// Destroying a std::thread that is still joinable ends the process, so the threads must be joined
// before Impl goes away.
MockService::~MockService() {
    stop();
}

// Does nothing when already started. The errors thrown explicitly below (bad faults, server
// set-up, bind) all come before the first thread is created.
void MockService::start() {
    if (d->started) {
        return;
    }
    const QString fault_error = d->faults.apply(d->options.faults);
    if (!fault_error.isEmpty()) {
        throw std::runtime_error("bad fault settings: " + fault_error.toStdString());
    }
    const bool loaded = d->load_state();
    {
        // A fresh seed is written at once, so its ids and addresses stay.
        std::lock_guard lock(d->store.mutex);
        // A loaded workspace counts as saved. For a seed the largest 64-bit value stands for
        // "never saved": it differs from the store's revision, so the saver's first pass writes
        // the file.
        d->saved_revision = loaded ? d->store.revision : ~std::uint64_t(0);
    }
    if (d->options.tls) {
        d->cert = SelfSigned::create();
        auto tls = std::make_unique<httplib::SSLServer>(d->cert->cert.get(), d->cert->key.get());
        // An invalid server has no usable TLS context to attach to. The failure itself is reported
        // by the common is_valid() check below.
        if (tls->is_valid()) {
            d->handshakes.attach(tls->ssl_context());
        }
        d->server = std::move(tls);
    } else {
        d->server = std::make_unique<httplib::Server>();
    }
    httplib::Server& s = *d->server;
    if (!s.is_valid()) {
        throw std::runtime_error("the HTTP server could not be set up");
    }
    const int threads = d->options.threads;
    // The library calls this on the listening thread and takes ownership of the pool. The thread
    // count is captured by value because start() may have returned by then. An open connection
    // holds one worker, so the count also limits how many are served at once.
    s.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    s.set_payload_max_length(size_t(d->options.max_body_bytes));
    // The library closes a connection after this many requests; the high number lets a client keep
    // one open through a long session.
    s.set_keep_alive_max_count(100000);
    // Replies go out in more than one write; Nagle would hold the last one
    // for the peer's delayed ACK and add ~40 ms to every answer.
    s.set_tcp_nodelay(true);
    s.set_keep_alive_timeout(d->options.keep_alive_seconds);
    Impl* impl = d.get();
    auto handler = [impl](const httplib::Request& req, httplib::Response& res) {
        impl->route(req, res);
    };
    // One catch-all pattern for each method, so that route() alone decides on paths and methods
    // and can answer with the JSON envelope.
    s.Get(".*", handler);
    s.Post(".*", handler);
    s.Put(".*", handler);
    s.Delete(".*", handler);
    s.Patch(".*", handler);
    s.Options(".*", handler);
    // Failures the library answers itself (a body over the limit, a bad
    // request line) still get the envelope.
    s.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&,
                                                                httplib::Response& res) {
        // The library calls this for error statuses set by the handlers as well. Their replies
        // already have a body and must go out unchanged.
        if (!res.body.empty()) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        const char* code = res.status == 413 ? "payload_too_large" : "bad_request";
        const QString text = res.status == 413 ? QStringLiteral("حجم درخواست بیش از حد مجاز است.")
                                               : QStringLiteral("درخواست نامعتبر است.");
        res.set_content(json_text(error_body(QString::fromLatin1(code), text)), JSON_TYPE);
        return httplib::Server::HandlerResponse::Handled;
    }));
    // Catches what route() lets through, namely exceptions not derived from std::exception.
    s.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            send_json(res, 500, error_body("internal", QStringLiteral("خطای داخلی سرور")));
        });

    // Port 0 lets the system choose a free one. Both ways of binding report failure as a value
    // that isn't positive, so one check covers them.
    if (d->options.port == 0) {
        d->port = s.bind_to_any_port("127.0.0.1");
    } else {
        d->port = s.bind_to_port("127.0.0.1", d->options.port) ? d->options.port : -1;
    }
    if (d->port <= 0) {
        throw std::runtime_error("could not bind 127.0.0.1:" + std::to_string(d->options.port));
    }
    ApiSettings settings;
    settings.accounts = d->options.accounts;
    settings.token_lifetime_seconds = d->options.token_lifetime_seconds;
    settings.max_wait_seconds = d->options.max_wait_seconds;
    settings.issued_tokens_file = d->options.issued_tokens_file;
    // Needs the bound port, because site_base() contains it, and must exist before the listening
    // thread starts, because handle_api uses it without a check.
    d->api = std::make_unique<Api>(d->store, d->faults, settings, site_base());
    d->thread = std::thread([impl] { impl->server->listen_after_bind(); });
    // The library's stop() has no effect on a server that isn't running yet, so start() returns
    // only once it is; a stop() straight afterwards then works.
    while (!s.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!d->options.state_file.isEmpty()) {
        d->saver = std::thread([impl] {
            std::unique_lock lock(impl->saver_mutex);
            while (!impl->saver_stop) {
                // Wakes twice a second or when stop() notifies; an early wake-up costs only a
                // revision check. The mutex is released during the write so that stop() can set
                // its flag meanwhile, and the loop tests the flag again after relocking, so a
                // notification sent during a write isn't missed.
                impl->saver_wake.wait_for(lock, std::chrono::milliseconds(500));
                lock.unlock();
                impl->write_state();
                lock.lock();
            }
        });
    }
    if (d->options.simulate_visitors_seconds > 0) {
        d->simulator =
            std::make_unique<VisitorSimulator>(d->store, d->options.simulate_visitors_seconds);
        // The lines are set before start(), so the simulator's first message already uses them.
        if (d->options.hostile) {
            d->simulator->set_lines(hostile_line);
        }
        d->simulator->start();
    }
    if (d->options.visitor_rate > 0) {
        d->stream = std::make_unique<VisitorStream>(
            d->store, d->options.visitor_rate, true,
            d->options.hostile ? VisitorStream::Lines(hostile_line) : VisitorStream::Lines());
        d->stream->start();
    }
    d->started = true;
}

// The order matters. The generators stop first so they post nothing more, then the store releases
// waiting long-polls so the workers can finish, and then the server stops and its thread is
// joined. Calling it before start() or a second time does nothing.
void MockService::stop() {
    if (!d->started) {
        return;
    }
    d->started = false;
    if (d->simulator) {
        d->simulator->stop();
    }
    if (d->stream) {
        d->stream->stop();
    }
    d->store.shut_down(); // ends pending long-polls at once
    d->server->stop();
    if (d->thread.joinable()) {
        d->thread.join();
    }
    if (d->saver.joinable()) {
        {
            std::lock_guard lock(d->saver_mutex);
            // Set under the mutex so the saver can't test the flag and begin waiting between the
            // change and the notification.
            d->saver_stop = true;
        }
        d->saver_wake.notify_all();
        d->saver.join();
    }
    // With the service's own threads joined, this picks up whatever changed after the saver's last
    // pass.
    d->write_state();
}

int MockService::port() const {
    return d->port;
}
QString MockService::origin() const {
    return d->origin();
}
QString MockService::api_base() const {
    return d->origin() + QString::fromLatin1(API_PATH);
}
QString MockService::site_base() const {
    return d->origin() + QLatin1Char('/');
}
// Empty without TLS and also before start(), which is where the certificate is created.
QByteArray MockService::cert_pem() const {
    return d->cert ? d->cert->cert_pem() : QByteArray();
}
// The reference lasts as long as the service. While it runs, callers must hold the store's mutex,
// as the code here does, because workers and generators use the same object.
Store& MockService::store() {
    return d->store;
}
Faults& MockService::faults() {
    return d->faults;
}
// Writes at once instead of waiting for the saver's next pass. A failure is only printed to
// stderr; the caller isn't told.
void MockService::save_state() {
    d->write_state();
}

} // namespace mock
