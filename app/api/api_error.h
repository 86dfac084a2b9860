#pragma once

#include <QJsonObject>
#include <QString>
#include <exception>
#include <optional>
#include <stdexcept>

// The one error of server calls. `message` is what the operator is shown.
class ApiError : public std::runtime_error {
public:
    explicit ApiError(const QString& message, std::optional<int> status = std::nullopt,
                      std::optional<QString> code = std::nullopt, QJsonObject payload = {});
    // No answer came: the time-out passed or the connection failed or was
    // dropped. The server may still have carried the request out.
    // `reason` says in a few words what kept it from an answer, when known.
    static ApiError transport_failure(const QString& message, const QString& reason = QString());

    const QString& message() const { return message_; }
    std::optional<int> status() const { return status_; }
    const std::optional<QString>& code() const { return code_; }
    const QJsonObject& payload() const { return payload_; }
    // A transport failure's cause in the operator's words; empty when unknown.
    const QString& reason() const { return reason_; }

    // Status 401 or one of the codes that mean the session is gone.
    bool is_auth_error() const;
    bool is_transport_failure() const { return transport_failure_; }

private:
    QString message_;
    std::optional<int> status_;
    std::optional<QString> code_;
    QJsonObject payload_;
    QString reason_;
    bool transport_failure_ = false;
};

// The client's refusals of an upload's file: missing, or over the limit.
ApiError upload_file_not_found();
ApiError upload_file_too_large();

// The ApiError held by an exception pointer, if that is what it holds.
std::optional<ApiError> api_error_of(std::exception_ptr error);

// Text for any failure carried back from a task: an ApiError's message, a
// standard exception's what(), else a generic line.
QString error_text(std::exception_ptr error);

// Name of the error's type, for diagnostics ("ApiError", "SecureStoreError", …).
QString error_type_name(std::exception_ptr error);
