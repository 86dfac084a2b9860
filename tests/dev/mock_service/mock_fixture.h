/*
 * Lets tests exercise the server as an outside client would. Each named call adds the action to
 * the query, sends the token header when a token is held, and folds status, raw bytes and parsed
 * JSON into one result. Signing in stores the token, so later calls on the same client carry it.
 * The service must be started before the client is built, because the client reads its address and
 * base path from it, and the client is dropped first at the end.
 */
#pragma once

// Talks to a development server over real HTTP: an in-process MockService on
// a free port, and a small blocking client for its actions.

#include "service.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTest>
#include <QUrl>
#include <httplib.h>
#include <memory>
#include <utility>
#include <vector>

using Fields = std::vector<std::pair<QString, QString>>;

struct HttpResult {
    int status = 0; // 0: the transport failed
    QByteArray raw;
    QJsonObject body;
    // False for a reply that is not JSON or is a JSON array; body is an empty object in both
    // cases, so only this flag tells them from a real empty object.
    bool json_object = false;
    std::string content_type;

    bool ok() const { return status == 200 && body.value("ok").toBool(); }
};

// Keys and values are encoded separately, so an '&' or '=' inside one cannot split a pair: {"q",
// "a&b"} becomes q=a%26b. Order and repeated keys are kept.
inline std::string encode_pairs(const Fields& fields) {
    std::string out;
    for (const auto& [k, v] : fields) {
        if (!out.empty()) {
            out += '&';
        }
        out += QUrl::toPercentEncoding(k).toStdString() + '=' +
               QUrl::toPercentEncoding(v).toStdString();
    }
    return out;
}

class ApiClient {
public:
    explicit ApiClient(const mock::MockService& service)
        : http_(service.origin().toStdString())
        , path_(QUrl(service.api_base()).path().toStdString()) {
        http_.set_read_timeout(60, 0);
        http_.enable_server_certificate_verification(false);
    }

    QByteArray token;
    bool use_x_api_token = false;

    HttpResult get(const QString& action, Fields query = {}) {
        query.push_back({QStringLiteral("action"), action});
        return finish(http_.Get(target(query), headers()));
    }
    HttpResult post(const QString& action, const Fields& form = {}, Fields query = {}) {
        query.push_back({QStringLiteral("action"), action});
        return finish(http_.Post(target(query), headers(), encode_pairs(form),
                                 "application/x-www-form-urlencoded"));
    }
    HttpResult upload(qint64 conversation_id, const QString& file_name, const QByteArray& bytes,
                      const QString& type) {
        // Empty file name and type make the first part a plain form field; the second goes out as
        // a file.
        httplib::MultipartFormDataItems items{
            {"conversation_id", std::to_string(conversation_id), "", ""},
            {"file", bytes.toStdString(), file_name.toStdString(), type.toStdString()}};
        return finish(http_.Post(target({{QStringLiteral("action"), QStringLiteral("upload")}}),
                                 headers(), items));
    }
    HttpResult raw(const std::string& method, const std::string& target_text,
                   const std::string& body = {}, const std::string& type = {}) {
        // Any method other than "GET" is sent as a POST with the given body.
        if (method == "GET") {
            return finish(http_.Get(target_text, headers()));
        }
        return finish(http_.Post(target_text, headers(), body, type.c_str()));
    }
    // Signs in with the development account; keeps the token.
    HttpResult login(const QString& email = QStringLiteral("sara@varzano.test"),
                     const QString& password = QStringLiteral("varzano-dev")) {
        HttpResult r = post(QStringLiteral("login"), {{"email", email}, {"password", password}});
        // A reply without a token string empties the stored token, so later calls send no token
        // header.
        token = r.body.value("token").toString().toLatin1();
        return r;
    }
    httplib::Client& http() { return http_; }

private:
    std::string target(const Fields& query) const { return path_ + '?' + encode_pairs(query); }
    httplib::Headers headers() const {
        httplib::Headers h{{"Accept", "application/json"}};
        if (!token.isEmpty()) {
            if (use_x_api_token) {
                h.emplace("X-Api-Token", token.toStdString());
            } else {
                h.emplace("Authorization", "Bearer " + token.toStdString());
            }
        }
        return h;
    }
    static HttpResult finish(const httplib::Result& res) {
        HttpResult out;
        // No response at all: status stays 0 and the body empty, so ok() is false.
        if (!res) {
            return out;
        }
        out.status = res->status;
        out.raw = QByteArray::fromStdString(res->body);
        out.content_type = res->get_header_value("Content-Type");
        const QJsonDocument doc = QJsonDocument::fromJson(out.raw);
        out.json_object = doc.isObject();
        out.body = doc.object();
        return out;
    }

    httplib::Client http_;
    std::string path_;
};

// A started server with the development account and no visitor simulation.
inline std::unique_ptr<mock::MockService> start_service(mock::ServiceOptions options = {}) {
    auto service = std::make_unique<mock::MockService>(std::move(options));
    service->start();
    return service;
}

// Test cases that work on a fresh server with a signed-in client.
class SignedInTest : public QObject {
protected:
    // Declared before the client, so implicit destruction also drops the client first.
    std::unique_ptr<mock::MockService> service_;
    std::unique_ptr<ApiClient> api_;

    void start_signed_in() {
        service_ = start_service();
        api_ = std::make_unique<ApiClient>(*service_);
        // A failure here is recorded against the running test; when called from init(), Qt Test
        // then skips the test body.
        QVERIFY(api_->login().ok());
    }
    void stop_service() {
        api_.reset();
        service_.reset();
    }
};
