#pragma once

// The one client of the service's mobile API. Calls block and are made on
// pool threads (run_in_thread); they share the client's keep-alive HTTP
// sessions, so a connection stays in use whichever thread calls next. In
// demo mode the demo session answers instead, and callers cannot tell.
// Every failure becomes an ApiError; wrong arguments throw
// std::invalid_argument.

#include "app/api/api_error.h"
#include "app/api/api_transport.h"
#include "app/config.h"

#include <QJsonObject>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class MobileApiClient {
public:
    explicit MobileApiClient(const AppConfig& config = CONFIG,
                             std::optional<QString> token = std::nullopt);
    ~MobileApiClient();

    MobileApiClient(const MobileApiClient&) = delete;
    MobileApiClient& operator=(const MobileApiClient&) = delete;

    const QString& base_url() const { return base_url_; }
    const AppConfig& config() const { return config_; }

    // Safe from any thread.
    std::optional<QString> token() const;
    void set_token(std::optional<QString> token);
    // The token as it may go into a header; absent when it is missing, empty
    // or holds a line break or other control character, which would let it
    // add headers of its own. Every path that sends the token uses this.
    std::optional<QString> usable_token() const;

    QJsonObject ping();
    QJsonObject login(const QString& email, const QString& password,
                      const QString& device = QString());
    QJsonObject logout();
    QJsonObject me();
    QJsonObject set_status(const QString& status);
    QJsonObject conversations(const QString& status = QStringLiteral("open"),
                              const QString& assigned = QStringLiteral("all"),
                              const QString& filter_by = QStringLiteral("all"),
                              std::optional<qint64> inbox_id = std::nullopt,
                              std::optional<QString> q = std::nullopt, qint64 page = 1,
                              qint64 per_page = 25);
    QJsonObject messages(qint64 conversation_id, qint64 after = 0);
    QJsonObject history(qint64 conversation_id, qint64 before);
    QJsonObject ai_suggest(qint64 conversation_id);
    QJsonObject ai_summarize(qint64 conversation_id);
    QJsonObject send(qint64 conversation_id, const QString& body,
                     const QString& message_type = QStringLiteral("reply"));
    QJsonObject upload(qint64 conversation_id, const QString& path);
    QJsonObject close_conversation(qint64 conversation_id);
    QJsonObject reopen_conversation(qint64 conversation_id);
    QJsonObject assign(qint64 conversation_id, qint64 user_id);
    QJsonObject update_conversation_priority(qint64 conversation_id, const QString& priority);
    QJsonObject members();
    QJsonObject canned();
    QJsonObject badge();
    QJsonObject reports(qint64 days = 7);

    // Ends running calls and closes every HTTP session made so far; called
    // once at shutdown (a later call would open a new one).
    void close();

    static QString default_device_name();

private:
    using Field = ApiCall::Field;
    using Method = ApiCall::Method;

    QJsonObject request(Method method, const QString& action, bool authenticated,
                        std::vector<Field> query = {}, std::vector<Field> form = {},
                        const QString& upload_path = QString());
    AppConfig config_;
    QString base_url_;
    mutable std::mutex token_mutex_;
    std::optional<QString> token_;
    const std::unique_ptr<ApiTransport> transport_;
};
