#include "app/sync_service/sync_request.h"

#include "app/utils/api_address.h"
#include "app/utils/url_origin.h"

QNetworkRequest build_sync_request(const QString& base_url, const QString& token, qint64 cursor,
                                   int wait_seconds) {
    QNetworkRequest request(
        api_address(base_url, {{QStringLiteral("action"), QStringLiteral("sync")},
                               {QStringLiteral("last_message_id"), QString::number(cursor)},
                               {QStringLiteral("wait"), QString::number(wait_seconds)}}));
    const QByteArray token_bytes = token.toUtf8();
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", SYNC_USER_AGENT);
    request.setRawHeader("Authorization", "Bearer " + token_bytes);
    request.setRawHeader("X-Api-Token", token_bytes);
    // Qt aborts when no data has moved for this long; the server holds a
    // poll for up to `wait_seconds`, so allow that plus a margin.
    request.setTransferTimeout((wait_seconds + 10) * 1000);
    // Each redirect is put to the service, which lets only those on the
    // origin go ahead (Qt's own same-origin rule would leave it no address
    // to report).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MAX_REDIRECTS);
    return request;
}
