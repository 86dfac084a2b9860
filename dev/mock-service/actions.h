#pragma once

// The mobile API's actions over the store. Independent of the HTTP library:
// the front turns each request into an ApiRequest and writes the ApiReply.

#include "model.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace mock {

class Store;
class Faults;

struct ApiRequest {
    QString method; // "GET" or "POST"
    std::map<QString, QString> query;
    std::map<QString, QString> form; // URL-encoded fields and plain multipart parts
    struct File {
        QString file_name;
        QString content_type;
        QByteArray content;
    };
    std::optional<File> file; // the multipart part named "file"
    QByteArray token;         // from Authorization: Bearer or X-Api-Token

    QString action() const;
};

struct ApiReply {
    int status = 200;
    QJsonObject body;
};

struct ApiSettings {
    std::vector<Account> accounts;
    qint64 token_lifetime_seconds = 30 * 86400;
    int max_wait_seconds = 30;
    int page_size = 30; // messages per initial load and history page
    int sync_batch = 100;
    qint64 max_file_bytes = 5 * 1024 * 1024;
    // Tests that search a client's traces for its token append every
    // issued token here, one a line.
    QString issued_tokens_file;
};

class Api {
public:
    Api(Store& store, const Faults& faults, ApiSettings settings, QString site_base);

    // Never throws: every failure becomes an error envelope.
    ApiReply handle(const ApiRequest& request);

    const ApiSettings& settings() const { return settings_; }

private:
    Store& store_;
    const Faults& faults_;
    ApiSettings settings_;
    QString site_base_;
};

// {"ok": false, "error": text, "code": code}
QJsonObject error_body(const QString& code, const QString& text);

} // namespace mock
