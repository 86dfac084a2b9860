#pragma once

#include <QNetworkRequest>
#include <QString>

inline constexpr const char* SYNC_USER_AGENT = "Varzano-Windows-Sync/1.0";

// The long-poll GET: the API address with its own query kept, then action,
// cursor and server wait; the bearer headers; a transfer time-out a little
// longer than the server may hold the request; redirects wait for the
// caller's word (QNetworkReply::redirected, then redirectAllowed).
QNetworkRequest build_sync_request(const QString& base_url, const QString& token, qint64 cursor,
                                   int wait_seconds);
