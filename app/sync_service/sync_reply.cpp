/*
 * Sorts a finished sync reply into a failure or a usable JSON object. The checks run in a fixed
 * order and the first match wins: status 401, network error, a body that is no JSON object, then a
 * bad status or a false `ok`. The parsed object goes into each result, empty if there was none, so
 * a failure keeps what the server sent.
 */
#include "app/sync_service/sync_reply.h"

#include "app/api/reply_body.h"
#include "app/readers/json_values.h"

#include <QJsonDocument>

SyncOutcome classify_sync_reply(std::optional<int> status, bool network_error,
                                const QString& error_text, const QByteArray& body) {
    std::optional<QJsonObject> payload;
    if (!body.isEmpty()) {
        // Invalid UTF-8 is replaced rather than rejecting the whole reply.
        const QJsonDocument doc =
            QJsonDocument::fromJson(QString::fromUtf8(reply_json_bytes(body)).toUtf8());
        if (doc.isObject()) {
            payload = doc.object();
        }
    }
    const QJsonObject object = payload.value_or(QJsonObject());

    // A refused token is reported as such even when the body is unreadable.
    if (status == 401) {
        return {ApiError(truthy_text(object.value(QStringLiteral("error")))
                             .value_or(QStringLiteral("نشست شما منقضی شده است.")),
                         401,
                         truthy_text(object.value(QStringLiteral("code")))
                             .value_or(QStringLiteral("unauthenticated")),
                         object),
                object};
    }
    // An HTTP error that Qt also reports as a network error ends here with Qt's text and no code.
    // The server's own `error` and `code` then remain only in the object.
    if (network_error) {
        return {ApiError(error_text.isEmpty() ? QStringLiteral("ارتباط با سرور برقرار نشد.")
                                              : error_text,
                         status, std::nullopt, object),
                object};
    }
    if (!payload) {
        return {ApiError(QStringLiteral("پاسخ sync از سرور معتبر نیست."), status), object};
    }
    // A missing status does not count as bad; 200 to 299 passes, and 302, for example, does not.
    const bool status_bad = status && (*status < 200 || *status > 299);
    const QJsonValue ok = object.value(QStringLiteral("ok"));
    if (status_bad || is_json_false(ok)) {
        return {ApiError(truthy_text(object.value(QStringLiteral("error")))
                             .value_or(QStringLiteral("خطای sync در سرور")),
                         status, truthy_text(object.value(QStringLiteral("code"))), object),
                object};
    }
    return {std::nullopt, object};
}
