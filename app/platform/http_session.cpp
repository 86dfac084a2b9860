#include "app/platform/http_session.h"

#include "app/platform/http_share.h"
#include "app/utils/diag.h"
#include "app/utils/url_origin.h"

#include <algorithm>
#include <chrono>
#include <curl/curl.h>

namespace {

void ensure_curl_initialised() {
    // Global set-up has to come before the first handle is made, and call_once keeps sessions
    // built on different threads from running it twice.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray encode_fields(const std::vector<HttpField>& fields) {
    QByteArray out;
    for (const auto& f : fields) {
        // After the first field the output holds at least "=", so the separator goes before each
        // later one: a=1 and b="x y" give a=1&b=x%20y.
        if (!out.isEmpty()) {
            out += '&';
        }
        out += QUrl::toPercentEncoding(f.name);
        out += '=';
        out += QUrl::toPercentEncoding(f.value);
    }
    return out;
}

// A line break or NUL would end the header early or start another one, and a colon in the name
// would move the split between name and value.
bool header_is_clean(const HttpHeader& h) {
    const auto bad = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    return !h.first.isEmpty() && std::none_of(h.first.begin(), h.first.end(), bad) &&
           std::none_of(h.second.begin(), h.second.end(), bad) && !h.first.contains(':');
}

// Handed to write_body through curl's user pointer. The flag lets perform_once tell a reply over
// the size limit from other write errors.
struct Sink {
    QByteArray* body;
    bool too_large = false;
};

size_t write_body(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // Checked before appending, so the buffer never passes the limit; a body of exactly
    // MAX_REPLY_BYTES is still accepted.
    if (static_cast<qint64>(sink->body->size()) + static_cast<qint64>(n) >
        HttpSession::MAX_REPLY_BYTES) {
        sink->too_large = true;
        return 0; // makes curl stop with a write error
    }
    sink->body->append(data, static_cast<qsizetype>(n));
    return n;
}

// Everything that has crossed the connection so far, request and reply.
curl_off_t bytes_moved(CURL* h) {
    // curl writes through these pointers, so each type must match its option: long for the first
    // two, curl_off_t for the _T ones.
    long request = 0;
    long headers = 0;
    curl_off_t down = 0;
    curl_off_t up = 0;
    curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &request);
    curl_easy_getinfo(h, CURLINFO_HEADER_SIZE, &headers);
    curl_easy_getinfo(h, CURLINFO_SIZE_DOWNLOAD_T, &down);
    curl_easy_getinfo(h, CURLINFO_SIZE_UPLOAD_T, &up);
    return static_cast<curl_off_t>(request) + headers + down + up;
}

struct Ended {
    CURLcode code = CURLE_OK;
    QString detail; // set when the end was ours rather than curl's
};

// Drives one transfer on the session's multi handle. curl bounds the
// connection attempt itself; once the request is on its way the clock
// restarts with every byte that moves, so a reply that trickles lives on and
// one that stalls ends after `limit`. Waiting on the multi handle lets
// interrupt() wake the transfer at once.
Ended run_transfer(CURL* h, CURLM* multi, std::chrono::milliseconds limit,
                   const std::atomic<bool>& closed) {
    using Clock = std::chrono::steady_clock;
    Ended ended;
    if (curl_multi_add_handle(multi, h) != CURLM_OK) {
        return {CURLE_FAILED_INIT, QStringLiteral("transfer could not start")};
    }
    curl_off_t seen = 0;
    Clock::time_point last_move = Clock::now();
    for (;;) {
        int running = 0;
        const CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc != CURLM_OK) {
            ended = {CURLE_FAILED_INIT, QString::fromUtf8(curl_multi_strerror(mc))};
            break;
        }
        if (running == 0) {
            int left = 0;
            // The transfer's own result arrives as a message here, not from curl_multi_perform,
            // whose code only reports on the multi handle.
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) {
                    ended.code = msg->data.result;
                }
            }
            break;
        }
        // Tested after the completion check, so a transfer that has already finished keeps its
        // result even if the session was closed meanwhile.
        if (closed) {
            ended = {CURLE_ABORTED_BY_CALLBACK, QStringLiteral("session closed")};
            break;
        }
        const Clock::time_point now = Clock::now();
        const curl_off_t moved = bytes_moved(h);
        if (moved != seen) {
            seen = moved;
            last_move = now;
        }
        long wait_ms = 1000;
        // Until the first byte is counted, only curl's connect time-out applies. After that, with
        // a limit of 25 s and the last movement 24.6 s ago, 400 ms remain and become the next
        // wait; with 10 s left the wait is capped at 1000 ms.
        if (seen > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(limit - (now - last_move));
            if (left.count() <= 0) {
                ended = {CURLE_OPERATION_TIMEDOUT, QStringLiteral("no data within the time-out")};
                break;
            }
            wait_ms = std::clamp<long>(static_cast<long>(left.count()), 1, wait_ms);
        }
        // Returns early on socket activity or on the wake-up from interrupt(); otherwise the loop
        // comes round after wait_ms and tests the flag and the clock again.
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait_ms), nullptr);
    }
    // Every exit from the loop passes here. The easy handle must be detached before it can be
    // added again for the next hop or request.
    curl_multi_remove_handle(multi, h);
    return ended;
}

HttpResponse failure(HttpResponse::Failure kind, const QString& detail,
                     HttpResponse::Cause cause = HttpResponse::Cause::Unknown) {
    HttpResponse r;
    r.failure = kind;
    r.detail = detail;
    r.cause = cause;
    return r;
}

HttpResponse::Cause cause_of(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpResponse::Cause::NameNotFound;
    case CURLE_COULDNT_CONNECT:
        return HttpResponse::Cause::Refused;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return HttpResponse::Cause::Tls;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HttpResponse::Cause::BadAddress;
    default:
        return HttpResponse::Cause::Unknown;
    }
}

} // namespace

HttpSession::HttpSession(std::vector<HttpHeader> default_headers, std::shared_ptr<HttpShare> share)
    : default_headers_(std::move(default_headers))
    , share_(std::move(share)) {
    ensure_curl_initialised();
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
    if (easy_ == nullptr || multi_ == nullptr) {
        closed_ = true;
    }
}

HttpSession::~HttpSession() {
    close();
}

void HttpSession::interrupt() {
    // The flag is set before the wake-up; in the other order a woken transfer could find it still
    // false and go back to waiting.
    closed_ = true;
    std::lock_guard lock(wake_mutex_);
    if (multi_ != nullptr) {
        curl_multi_wakeup(static_cast<CURLM*>(multi_));
    }
}

void HttpSession::close() {
    interrupt();
    std::lock_guard lock(mutex_);
    void* multi = nullptr;
    {
        std::lock_guard wake(wake_mutex_);
        std::swap(multi, multi_);
    }
    if (easy_ != nullptr) {
        curl_easy_cleanup(static_cast<CURL*>(easy_));
        easy_ = nullptr;
    }
    if (multi != nullptr) {
        curl_multi_cleanup(static_cast<CURLM*>(multi));
    }
    share_.reset();
}

HttpResponse HttpSession::perform(const HttpRequest& request) {
    std::lock_guard lock(mutex_);
    if (closed_ || easy_ == nullptr || multi_ == nullptr) {
        return failure(HttpResponse::Failure::Transport, QStringLiteral("session closed"));
    }
    if (!request.url.isValid() || request.url.isEmpty()) {
        return failure(HttpResponse::Failure::Transport, QStringLiteral("malformed address"),
                       HttpResponse::Cause::BadAddress);
    }
    QByteArray url = request.url.toEncoded();
    HttpRequest::Method method = request.method;
    bool with_body = true;
    for (int hop = 0; hop <= MAX_REDIRECTS; ++hop) {
        QByteArray next;
        HttpResponse r = perform_once(request, url, method, with_body, &next);
        if (r.failure != HttpResponse::Failure::None || next.isEmpty()) {
            return r;
        }
        // A redirect is followed only on the configured origin, where the
        // token and the password were going anyway (a moved script, an added
        // slash); one that leaves it, https to http included, is not made at
        // all, so neither the headers nor the body reach the other host.
        const QUrl target = QUrl::fromEncoded(next);
        if (!same_origin(target, request.url)) {
            diag(QStringLiteral("Http"), "refused redirect:", r.status, printable_address(target));
            return failure(HttpResponse::Failure::Transport,
                           QStringLiteral("redirect leaves the origin"));
        }
        // Browsers' rule: 303 always, and 301/302 for a POST, continue as a
        // GET without the body; 307/308 repeat the request as it was.
        if (r.status == 303 ||
            ((r.status == 301 || r.status == 302) && method == HttpRequest::Method::Post)) {
            method = HttpRequest::Method::Get;
            with_body = false;
        }
        url = next;
    }
    return failure(HttpResponse::Failure::Transport, QStringLiteral("too many redirects"));
}

HttpResponse HttpSession::perform_once(const HttpRequest& request, const QByteArray& url,
                                       HttpRequest::Method method, bool with_body,
                                       QByteArray* redirect_to) {
    CURL* h = static_cast<CURL*>(easy_);
    CURLM* multi = static_cast<CURLM*>(multi_);
    // Only the options go; the connection stays in the multi handle's cache
    // for the next call.
    curl_easy_reset(h);
    if (share_ != nullptr && share_->handle() != nullptr) {
        curl_easy_setopt(h, CURLOPT_SHARE, static_cast<CURLSH*>(share_->handle()));
    }

    struct curl_slist* headers = nullptr;
    auto add_header = [&headers](const HttpHeader& hd) {
        const QByteArray line = hd.first + ": " + hd.second;
        headers = curl_slist_append(headers, line.constData());
    };
    std::vector<HttpHeader> all = default_headers_;
    all.insert(all.end(), request.headers.begin(), request.headers.end());
    for (const auto& hd : all) {
        if (!header_is_clean(hd)) {
            curl_slist_free_all(headers);
            return failure(HttpResponse::Failure::Transport,
                           QStringLiteral("header with control characters"));
        }
        add_header(hd);
    }
    // No 100-continue round trip before larger bodies.
    headers = curl_slist_append(headers, "Expect:");

    const long seconds = std::max(1, request.timeout_seconds);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L); // followed here, see perform()
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, seconds);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, request.verify_tls ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, request.verify_tls ? 2L : 0L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

    QByteArray body;
    Sink sink{&body};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

    curl_mime* mime = nullptr;
    QByteArray form;
    if (method == HttpRequest::Method::Get) {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (with_body && request.file) {
        mime = curl_mime_init(h);
        for (const auto& f : request.form) {
            curl_mimepart* part = curl_mime_addpart(mime);
            const QByteArray value = f.value.toUtf8();
            curl_mime_name(part, f.name.toUtf8().constData());
            curl_mime_data(part, value.constData(), static_cast<size_t>(value.size()));
        }
        const HttpFile& file = *request.file;
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, file.field_name.toUtf8().constData());
        curl_mime_filename(part, file.file_name.toUtf8().constData());
        curl_mime_data(part, file.bytes.constData(), static_cast<size_t>(file.bytes.size()));
        curl_mime_type(part, file.content_type.constData());
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
    } else {
        form = with_body ? encode_fields(request.form) : QByteArray();
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, form.constData());
    }

    const Ended ended = run_transfer(h, multi, std::chrono::seconds(seconds), closed_);
    const CURLcode code = ended.code;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    if (code == CURLE_OK && status >= 300 && status < 400 && status != 304) {
        curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
    }
    if (location != nullptr && status != 300 && status != 305 && status != 306) {
        *redirect_to = QByteArray(location);
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_MIMEPOST, nullptr);
    curl_slist_free_all(headers);
    curl_mime_free(mime);

    HttpResponse r;
    r.status = static_cast<int>(status);
    if (code == CURLE_OK) {
        r.body = std::move(body);
        return r;
    }
    r.detail = ended.detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : ended.detail;
    if (code == CURLE_OPERATION_TIMEDOUT) {
        r.failure = HttpResponse::Failure::Timeout;
    } else if (code == CURLE_WRITE_ERROR && sink.too_large) {
        r.failure = HttpResponse::Failure::TooLarge;
    } else {
        r.failure = HttpResponse::Failure::Transport;
        r.cause = cause_of(code);
    }
    return r;
}
