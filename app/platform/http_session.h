#pragma once

// One keep-alive HTTP session over a libcurl handle. A session belongs to one
// calling thread at a time; interrupt() and close() may come from any thread
// and make a running transfer end at once with a transport failure.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class HttpShare;

struct HttpField {
    QString name;
    QString value;
};

using HttpHeader = std::pair<QByteArray, QByteArray>;

struct HttpFile {
    QString field_name;
    QString file_name;
    QByteArray bytes;
    QByteArray content_type;
};

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    QUrl url;                     // the whole address, query included
    std::vector<HttpField> form;  // URL-encoded body, or the plain parts before `file`
    std::optional<HttpFile> file; // makes the body multipart, file part last
    // Credentials go here too: a redirect off the origin of `url` is never
    // followed, so no header or body reaches another host.
    std::vector<HttpHeader> headers;
    // Bounds the connection attempt, and then every wait for the next byte
    // in either direction; a slow transfer that keeps moving is never cut.
    int timeout_seconds = 25;
    bool verify_tls = true;
};

struct HttpResponse {
    enum class Failure {
        None,
        Timeout,   // connecting, or a wait for the next byte, took longer than the time-out
        Transport, // refused, unresolved, TLS, malformed address, aborted by close(), redirected
                   // off the origin of `url`
        TooLarge,  // the reply body passed MAX_REPLY_BYTES
    };
    Failure failure = Failure::None;
    // What kept a transport failure from an answer, as far as curl tells.
    enum class Cause {
        Unknown,
        NameNotFound, // the host name did not resolve
        Refused,      // nothing accepted the connection
        Tls,          // the secure connection failed, a refused certificate included
        BadAddress,   // the address cannot be asked
    };
    Cause cause = Cause::Unknown;
    int status = 0;
    QByteArray body;
    QString detail; // curl's description, for diagnostics only
};

class HttpSession {
public:
    // No reply body may grow past this; a bigger one is refused unread.
    static constexpr qint64 MAX_REPLY_BYTES = 64LL * 1024 * 1024;

    // With a share, TLS sessions and resolved names come from and go to it.
    explicit HttpSession(std::vector<HttpHeader> default_headers = {},
                         std::shared_ptr<HttpShare> share = nullptr);
    ~HttpSession();

    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // Follows at most MAX_REDIRECTS redirects, each on the origin of `request.url`.
    HttpResponse perform(const HttpRequest& request);

    // Ends a running transfer (it fails as Transport) and refuses later ones,
    // without waiting for the transfer to notice.
    void interrupt();
    // interrupt(), then waits for a running transfer to end and frees the handles.
    void close();
    bool is_closed() const { return closed_.load(); }

private:
    HttpResponse perform_once(const HttpRequest& request, const QByteArray& url,
                              HttpRequest::Method method, bool with_body, QByteArray* redirect_to);

    std::vector<HttpHeader> default_headers_;
    std::shared_ptr<HttpShare> share_; // released only after the easy handle
    std::mutex mutex_;                 // held for a whole transfer and by close()
    void* easy_ = nullptr;
    // The multi handle owns the connection cache and is what a transfer waits
    // on, so interrupt() can wake it; wake_mutex_ keeps it alive meanwhile.
    std::mutex wake_mutex_;
    void* multi_ = nullptr;
    std::atomic<bool> closed_{false};
};
