/*
 * Checks the arguments of each operation, builds the matching ApiCall and hands it to a transport
 * chosen once, at construction. All operations go through request(), which adds the token where
 * one is needed and refuses locally when there is none. A successful login stores the token that
 * later calls use, and a successful logout clears it. Bad input from the operator is thrown as an
 * ApiError with a message to show, a wrong constant from the calling code as
 * std::invalid_argument.
 */
#include "app/api/mobile_api_client.h"

#include "app/api/demo_transport.h"
#include "app/api/http_transport.h"
#include "app/platform/device_name.h"
#include "app/readers/json_values.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace {

const QString SIGN_IN_AGAIN = QStringLiteral("برای ادامه دوباره وارد شوید.");
const QString EMPTY_MESSAGE =
    QStringLiteral("متن پیام نمی‌تواند خالی باشد.");
const QString MESSAGE_TOO_LONG_HEAD = QStringLiteral("متن پیام حداکثر ");
const QString MESSAGE_TOO_LONG_TAIL = QStringLiteral(" کاراکتر است.");

// QString::number ignores the locale, so the fields carry plain ASCII digits even where the
// interface is Persian.
QString decimal(qint64 n) {
    return QString::number(n);
}

std::unique_ptr<ApiTransport> transport_for(const AppConfig& config) {
    if (config.demo_mode) {
        return std::make_unique<DemoTransport>();
    }
    return std::make_unique<HttpTransport>(config);
}

// Characters below 0x20 include carriage return and line feed, which would end the header line
// early. "abc" passes; "abc" followed by a line feed does not, and neither does an empty token.
bool usable_in_header(const QString& token) {
    return !token.isEmpty() &&
           std::none_of(token.begin(), token.end(), [](QChar c) { return c.unicode() < 0x20; });
}

} // namespace

MobileApiClient::MobileApiClient(const AppConfig& config, std::optional<QString> token)
    : config_(config)
    , base_url_(config.api_base_url)
    , token_(std::move(token))
    , transport_(transport_for(config)) {}

MobileApiClient::~MobileApiClient() {
    close();
}

// Returns a copy made under the lock, so a caller can go on using it while another thread signs in
// or out.
std::optional<QString> MobileApiClient::token() const {
    std::lock_guard lock(token_mutex_);
    return token_;
}

// Treats a token that does not fit in a header as no token at all. Only the local copy is reset;
// the stored one is left alone. token() does the locking, so the mutex must not be held here.
std::optional<QString> MobileApiClient::usable_token() const {
    std::optional<QString> t = token();
    if (t && !usable_in_header(*t)) {
        t.reset();
    }
    return t;
}

void MobileApiClient::set_token(std::optional<QString> token) {
    std::lock_guard lock(token_mutex_);
    token_ = std::move(token);
}

void MobileApiClient::close() {
    transport_->close();
}

QString MobileApiClient::default_device_name() {
    // The leading :: selects the free function; without it the method would call itself.
    return ::default_device_name();
}

// The single way to the transport. It blocks until the transport answers, and ApiErrors from there
// pass through to the caller unchanged.
QJsonObject MobileApiClient::request(Method method, const QString& action, bool authenticated,
                                     std::vector<Field> query, std::vector<Field> form,
                                     const QString& upload_path) {
    // The values follow the order in which ApiCall declares its members, so reordering those means
    // changing this line too.
    ApiCall call{method, action, std::move(query), std::move(form), upload_path, std::nullopt};
    if (authenticated) {
        call.token = usable_token();
        if (!call.token) {
            // Thrown before the transport is touched. Status 401 makes is_auth_error() true, so
            // callers can treat it like a session the server has ended.
            throw ApiError(SIGN_IN_AGAIN, 401, QStringLiteral("unauthenticated"));
        }
    }
    return transport_->perform(call);
}

QJsonObject MobileApiClient::ping() {
    return request(Method::Get, QStringLiteral("ping"), false);
}

QJsonObject MobileApiClient::login(const QString& email, const QString& password,
                                   const QString& device) {
    // The email is trimmed below but the password is sent exactly as typed, since spaces can be
    // part of it.
    const QString label = device.isEmpty() ? default_device_name() : device;
    QJsonObject reply = request(Method::Post, QStringLiteral("login"), false, {},
                                {{QStringLiteral("email"), email.trimmed()},
                                 {QStringLiteral("password"), password},
                                 {QStringLiteral("device"), label}});
    // Reached only when the request succeeded; a failed login throws before this and keeps the
    // token held so far.
    set_token(value_text(reply.value(QStringLiteral("token"))));
    return reply;
}

QJsonObject MobileApiClient::logout() {
    QJsonObject reply = request(Method::Post, QStringLiteral("logout"), true);
    // The request needs the token, so it is cleared afterwards. If the call throws, the token
    // stays and logout can be tried again.
    set_token(std::nullopt);
    return reply;
}

QJsonObject MobileApiClient::me() {
    return request(Method::Get, QStringLiteral("me"), true);
}

QJsonObject MobileApiClient::set_status(const QString& status) {
    if (status != QLatin1String("online") && status != QLatin1String("offline")) {
        throw std::invalid_argument("status must be online or offline");
    }
    return request(Method::Post, QStringLiteral("set_status"), true, {},
                   {{QStringLiteral("status"), status}});
}

QJsonObject MobileApiClient::conversations(const QString& status, const QString& assigned,
                                           const QString& filter_by, std::optional<qint64> inbox_id,
                                           std::optional<QString> q, qint64 page, qint64 per_page) {
    // Out-of-range paging is corrected, not refused: page 0 is sent as 1, and 200 per page as 50.
    std::vector<Field> query{
        {QStringLiteral("status"), status},
        {QStringLiteral("assigned"), assigned},
        {QStringLiteral("filter"), filter_by},
        {QStringLiteral("page"), decimal(std::max<qint64>(1, page))},
        {QStringLiteral("per_page"), decimal(std::clamp<qint64>(per_page, 1, 50))}};
    // An inbox id of 0 counts as no inbox chosen, and the field is left out just as for an absent
    // one.
    if (inbox_id && *inbox_id != 0) {
        query.push_back({QStringLiteral("inbox_id"), decimal(*inbox_id)});
    }
    if (q && !q->isEmpty()) {
        // Emptiness is tested before trimming, so a search of only spaces is still sent, as an
        // empty value.
        query.push_back({QStringLiteral("q"), q->trimmed()});
    }
    return request(Method::Get, QStringLiteral("conversations"), true, std::move(query));
}

QJsonObject MobileApiClient::messages(qint64 conversation_id, qint64 after) {
    return request(Method::Get, QStringLiteral("messages"), true,
                   {{QStringLiteral("conversation_id"), decimal(conversation_id)},
                    {QStringLiteral("after"), decimal(after)}});
}

QJsonObject MobileApiClient::history(qint64 conversation_id, qint64 before) {
    return request(Method::Get, QStringLiteral("history"), true,
                   {{QStringLiteral("conversation_id"), decimal(conversation_id)},
                    {QStringLiteral("before"), decimal(before)}});
}

QJsonObject MobileApiClient::ai_suggest(qint64 conversation_id) {
    return request(Method::Post, QStringLiteral("ai_suggest"), true, {},
                   {{QStringLiteral("conversation_id"), decimal(conversation_id)}});
}

QJsonObject MobileApiClient::ai_summarize(qint64 conversation_id) {
    return request(Method::Post, QStringLiteral("ai_summarize"), true, {},
                   {{QStringLiteral("conversation_id"), decimal(conversation_id)}});
}

QJsonObject MobileApiClient::send(qint64 conversation_id, const QString& body,
                                  const QString& message_type) {
    // Trimmed first, so that a message of only spaces counts as empty and outer spaces do not use
    // up the length limit.
    const QString text = body.trimmed();
    if (text.isEmpty()) {
        throw ApiError(EMPTY_MESSAGE, 422, QStringLiteral("validation"));
    }
    // Counts Unicode code points, not UTF-16 units. The character U+1F600 takes two units in a
    // QString but counts as one here. A text of exactly the limit is accepted.
    if (text.toUcs4().size() > config_.max_message_chars) {
        throw ApiError(MESSAGE_TOO_LONG_HEAD + QString::number(config_.max_message_chars) +
                           MESSAGE_TOO_LONG_TAIL,
                       422, QStringLiteral("validation"));
    }
    if (message_type != QLatin1String("reply") && message_type != QLatin1String("note")) {
        throw std::invalid_argument("message_type must be reply or note");
    }
    return request(Method::Post, QStringLiteral("send"), true, {},
                   {{QStringLiteral("conversation_id"), decimal(conversation_id)},
                    {QStringLiteral("body"), text},
                    {QStringLiteral("type"), message_type}});
}

// Checks the file before the token is looked up or a request made, so a missing or oversized file
// is reported at once. A folder is refused as not found; a file of exactly the limit passes. The
// file is not opened here: the transport receives only its path.
QJsonObject MobileApiClient::upload(qint64 conversation_id, const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile()) {
        throw upload_file_not_found();
    }
    if (info.size() > config_.max_upload_bytes) {
        throw upload_file_too_large();
    }
    return request(Method::Post, QStringLiteral("upload"), true, {},
                   {{QStringLiteral("conversation_id"), decimal(conversation_id)}}, path);
}

// Closes one conversation on the service, in contrast to close(), which shuts the transport down.
QJsonObject MobileApiClient::close_conversation(qint64 conversation_id) {
    return request(Method::Post, QStringLiteral("close"), true, {},
                   {{QStringLiteral("conversation_id"), decimal(conversation_id)}});
}

QJsonObject MobileApiClient::reopen_conversation(qint64 conversation_id) {
    return request(Method::Post, QStringLiteral("reopen"), true, {},
                   {{QStringLiteral("conversation_id"), decimal(conversation_id)}});
}

QJsonObject MobileApiClient::assign(qint64 conversation_id, qint64 user_id) {
    return request(Method::Post, QStringLiteral("assign"), true, {},
                   {{QStringLiteral("conversation_id"), decimal(conversation_id)},
                    {QStringLiteral("user_id"), decimal(user_id)}});
}

QJsonObject MobileApiClient::update_conversation_priority(qint64 conversation_id,
                                                          const QString& priority) {
    // Normalised before the check, so " High " is accepted and sent as "high".
    const QString value = priority.trimmed().toLower();
    static const QStringList allowed{QStringLiteral("none"), QStringLiteral("low"),
                                     QStringLiteral("medium"), QStringLiteral("high")};
    if (!allowed.contains(value)) {
        throw std::invalid_argument("priority must be none, low, medium or high");
    }
    return request(Method::Post, QStringLiteral("conv_update"), true, {},
                   {{QStringLiteral("conversation_id"), decimal(conversation_id)},
                    {QStringLiteral("priority"), value}});
}

QJsonObject MobileApiClient::members() {
    return request(Method::Get, QStringLiteral("members"), true);
}

QJsonObject MobileApiClient::canned() {
    return request(Method::Get, QStringLiteral("canned"), true);
}

QJsonObject MobileApiClient::badge() {
    return request(Method::Get, QStringLiteral("badge"), true);
}

QJsonObject MobileApiClient::reports(qint64 days) {
    // The period is held between 1 and 90 days: 0 is sent as 1 and 365 as 90.
    return request(Method::Get, QStringLiteral("reports"), true,
                   {{QStringLiteral("days"), decimal(std::clamp<qint64>(days, 1, 90))}});
}
