/*
 * Turns an ApiCall into one HTTP request, runs it on the session pool and turns the outcome into a
 * reply object or an ApiError. The address, token headers and limits come from the call and the
 * stored configuration; an upload's file is read into memory before anything is sent. Failures
 * without an answer become transport failures, and any other reply goes through the shared mapper
 * with its status.
 */
#include "app/api/http_transport.h"

#include "app/api/api_error.h"
#include "app/api/reply_mapper.h"
#include "app/platform/http_session_pool.h"
#include "app/utils/api_address.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

const QString TIMED_OUT = QStringLiteral("مهلت اتصال به سرور تمام شد. دوباره تلاش کنید.");
const QString NO_CONNECTION = QStringLiteral("ارتباط با سرور برقرار نشد.");

// What kept a request from an answer, for an operator telling a mistyped
// address from a server that is down.
const QString NO_ANSWER_IN_TIME =
    QStringLiteral("سرور در مهلت تعیین‌شده پاسخ نداد.");
const QString NAME_NOT_FOUND = QStringLiteral("نام سرور پیدا نشد.");
const QString REFUSED = QStringLiteral("سرور اتصال را نپذیرفت.");
const QString TLS_FAILED = QStringLiteral("اتصال امن با سرور برقرار نشد.");
const QString BAD_ADDRESS = QStringLiteral("نشانی سرور معتبر نیست.");

QString reason_of(HttpResponse::Cause cause) {
    switch (cause) {
    case HttpResponse::Cause::NameNotFound:
        return NAME_NOT_FOUND;
    case HttpResponse::Cause::Refused:
        return REFUSED;
    case HttpResponse::Cause::Tls:
        return TLS_FAILED;
    case HttpResponse::Cause::BadAddress:
        return BAD_ADDRESS;
    case HttpResponse::Cause::Unknown:
        // An unknown cause gives an empty reason, which is how ApiError marks a cause it cannot
        // name.
        break;
    }
    return QString();
}

const QByteArray USER_AGENT = "Varzano-Windows/1.0";

} // namespace

HttpTransport::HttpTransport(const AppConfig& config)
    : config_(config)
    , sessions_(std::make_unique<HttpSessionPool>(
          std::vector<HttpHeader>{{"Accept", "application/json"}, {"User-Agent", USER_AGENT}})) {}

HttpTransport::~HttpTransport() {
    close();
}

void HttpTransport::close() {
    sessions_->close();
}

QJsonObject HttpTransport::perform(const ApiCall& call) {
    HttpRequest req;
    req.method =
        call.method == ApiCall::Method::Get ? HttpRequest::Method::Get : HttpRequest::Method::Post;
    std::vector<QueryItem> items;
    items.reserve(call.query.size() + 1);
    for (const ApiCall::Field& f : call.query) {
        items.emplace_back(f.name, f.value);
    }
    items.emplace_back(QStringLiteral("action"), call.action);
    req.url = api_address(config_.api_base_url, items);
    for (const ApiCall::Field& f : call.form) {
        req.form.push_back({f.name, f.value});
    }

    if (call.token) {
        const QByteArray t = call.token->toUtf8();
        // The same token goes out in both headers. It was checked by MobileApiClient for
        // characters that would break a header line.
        req.headers = {{"Authorization", "Bearer " + t}, {"X-Api-Token", t}};
    }
    req.timeout_seconds = config_.request_timeout_seconds;
    req.verify_tls = config_.verify_tls;

    if (!call.upload_path.isEmpty()) {
        // Read here so the file is open only while its request is made; the
        // size is checked again on what was read, in case the file grew.
        QFile file(call.upload_path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw upload_file_not_found();
        }
        // One byte over the limit is enough to detect a file that is too large without loading all
        // of it: with a limit of 1000, a file of 5000 bytes yields 1001 and is refused.
        QByteArray bytes = file.read(config_.max_upload_bytes + 1);
        file.close();
        if (bytes.size() > config_.max_upload_bytes) {
            throw upload_file_too_large();
        }
        const QString name = QFileInfo(call.upload_path).fileName();
        // The type is taken from the file name alone, without looking at the content; an
        // unrecognised extension is sent as plain binary data.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
        const QByteArray content_type =
            type.isDefault() ? QByteArray("application/octet-stream") : type.name().toUtf8();
        req.file = HttpFile{QStringLiteral("file"), name, std::move(bytes), content_type};
    }

    const HttpResponse reply = sessions_->perform(req);
    switch (reply.failure) {
    case HttpResponse::Failure::Timeout:
        throw ApiError::transport_failure(TIMED_OUT, NO_ANSWER_IN_TIME);
    case HttpResponse::Failure::Transport:
        throw ApiError::transport_failure(NO_CONNECTION, reason_of(reply.cause));
    case HttpResponse::Failure::TooLarge:
        // An oversized reply did come from the server, so its status is passed on instead of being
        // reported as a lost connection.
        throw unreadable_reply(reply.status);
    case HttpResponse::Failure::None:
        break;
    }
    return map_reply(reply.status, reply.body);
}
