#include "app/platform/http_session.h"

#include <QUrl>
#include <algorithm>
#include <curl/curl.h>

namespace {

void ensure_curl_initialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QByteArray encode_fields(const std::vector<HttpField>& fields) {
    QByteArray out;
    for (const auto& f : fields) {
        if (!out.isEmpty()) {
            out += '&';
        }
        out += QUrl::toPercentEncoding(f.name);
        out += '=';
        out += QUrl::toPercentEncoding(f.value);
    }
    return out;
}

QByteArray url_with_query(const QString& base, const std::vector<HttpField>& query) {
    QByteArray url = base.toUtf8();
    if (query.empty()) {
        return url;
    }
    url += url.contains('?') ? '&' : '?';
    url += encode_fields(query);
    return url;
}

// scheme://host:port, lower-cased; empty when the address cannot be read.
QString origin_of(const QByteArray& url) {
    const QUrl u = QUrl::fromEncoded(url);
    if (!u.isValid() || u.host().isEmpty()) {
        return QString();
    }
    const QString scheme = u.scheme().toLower();
    const int port = u.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QLatin1String("://") + u.host().toLower() + QLatin1Char(':') +
           QString::number(port);
}

bool header_is_clean(const HttpHeader& h) {
    const auto bad = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    return !h.first.isEmpty() && std::none_of(h.first.begin(), h.first.end(), bad) &&
           std::none_of(h.second.begin(), h.second.end(), bad) && !h.first.contains(':');
}

struct Sink {
    QByteArray* body;
    bool too_large = false;
};

size_t write_body(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (static_cast<qint64>(sink->body->size()) + static_cast<qint64>(n) >
        HttpSession::MAX_REPLY_BYTES) {
        sink->too_large = true;
        return 0; // makes curl stop with a write error
    }
    sink->body->append(data, static_cast<qsizetype>(n));
    return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

HttpResponse failure(HttpResponse::Failure kind, const QString& detail) {
    HttpResponse r;
    r.failure = kind;
    r.detail = detail;
    return r;
}

} // namespace

HttpSession::HttpSession(std::vector<HttpHeader> default_headers)
    : default_headers_(std::move(default_headers)) {
    ensure_curl_initialised();
    handle_ = curl_easy_init();
    if (handle_ == nullptr) {
        closed_ = true;
    }
}

HttpSession::~HttpSession() {
    close();
}

void HttpSession::close() {
    closed_ = true; // a running transfer sees this in its progress callback
    std::lock_guard lock(mutex_);
    if (handle_ != nullptr) {
        curl_easy_cleanup(static_cast<CURL*>(handle_));
        handle_ = nullptr;
    }
}

HttpResponse HttpSession::perform(const HttpRequest& request) {
    std::lock_guard lock(mutex_);
    if (closed_ || handle_ == nullptr) {
        return failure(HttpResponse::Failure::Transport, QStringLiteral("session closed"));
    }
    QByteArray url = url_with_query(request.url, request.query);
    const QString origin = origin_of(url);
    HttpRequest::Method method = request.method;
    bool with_body = true;
    bool with_credentials = true;
    for (int hop = 0; hop <= MAX_REDIRECTS; ++hop) {
        QByteArray next;
        HttpResponse r = perform_once(request, url, method, with_body, with_credentials, &next);
        if (r.failure != HttpResponse::Failure::None || next.isEmpty()) {
            return r;
        }
        // Browsers' rule: 303 always, and 301/302 for a POST, continue as a
        // GET without the body; 307/308 repeat the request as it was.
        if (r.status == 303 ||
            ((r.status == 301 || r.status == 302) && method == HttpRequest::Method::Post)) {
            method = HttpRequest::Method::Get;
            with_body = false;
        }
        url = next;
        with_credentials = !origin.isEmpty() && origin_of(url) == origin;
    }
    return failure(HttpResponse::Failure::Transport, QStringLiteral("too many redirects"));
}

HttpResponse HttpSession::perform_once(const HttpRequest& request, const QByteArray& url,
                                       HttpRequest::Method method, bool with_body,
                                       bool with_credentials, QByteArray* redirect_to) {
    CURL* h = static_cast<CURL*>(handle_);
    // Reset keeps the connection cache, so the next call reuses the connection.
    curl_easy_reset(h);

    struct curl_slist* headers = nullptr;
    auto add_header = [&headers](const HttpHeader& hd) {
        const QByteArray line = hd.first + ": " + hd.second;
        headers = curl_slist_append(headers, line.constData());
    };
    std::vector<HttpHeader> all = default_headers_;
    all.insert(all.end(), request.headers.begin(), request.headers.end());
    if (with_credentials) {
        all.insert(all.end(), request.credential_headers.begin(), request.credential_headers.end());
    }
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
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, seconds);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, request.verify_tls ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, request.verify_tls ? 2L : 0L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

    QByteArray body;
    Sink sink{&body};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &closed_);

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

    const CURLcode code = curl_easy_perform(h);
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
    r.detail = QString::fromUtf8(curl_easy_strerror(code));
    if (code == CURLE_OPERATION_TIMEDOUT) {
        r.failure = HttpResponse::Failure::Timeout;
    } else if (code == CURLE_WRITE_ERROR && sink.too_large) {
        r.failure = HttpResponse::Failure::TooLarge;
    } else {
        r.failure = HttpResponse::Failure::Transport;
    }
    return r;
}
