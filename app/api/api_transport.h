#pragma once

// What carries the client's calls: the service over HTTP, or the demo
// session. MobileApiClient checks the arguments and builds each call (the
// action, its fields in wire order, the token of an authenticated one); a
// transport only answers it.

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

struct ApiCall {
    enum class Method { Get, Post };
    struct Field {
        QString name;
        QString value;
    };

    Method method = Method::Get;
    QString action;
    // In wire order; `action` is not among them.
    std::vector<Field> query;
    std::vector<Field> form;
    // The file part of an upload.
    QString upload_path;
    // Present exactly for an authenticated call, and fit for a header.
    std::optional<QString> token;

    // The value of the first query or form field of that name; empty when
    // there is none.
    QString field(const QString& name) const {
        for (const std::vector<Field>* fields : {&query, &form}) {
            for (const Field& f : *fields) {
                if (f.name == name) {
                    return f.value;
                }
            }
        }
        return {};
    }
};

class ApiTransport {
public:
    virtual ~ApiTransport() = default;

    // The reply object of a success; an ApiError otherwise. Blocks; safe
    // from any thread.
    virtual QJsonObject perform(const ApiCall& call) = 0;
    // Ends running calls; called once at shutdown.
    virtual void close() = 0;
};
