#pragma once

// Where a request may go once the server answers with a redirect, and how an
// address is shown in a diagnostic line.

#include <QString>
#include <QUrl>

// Redirects are followed only while they stay on the origin of the first
// address, and this many at most.
inline constexpr int MAX_REDIRECTS = 5;

// Same scheme, host and port, with the scheme's default port filled in, so
// https to http is never the same origin. An address without a host has none.
bool same_origin(const QUrl& a, const QUrl& b);

// `url` without user info, query or fragment, control characters encoded and
// shortened to a line's worth; `raw` cut before its query or fragment and
// without what stands before an "@" of its authority when `url` is invalid.
// Queries carry tokens and visitors' data and user info a password, so none
// of them is printed.
QString printable_address(const QUrl& url, const QString& raw = QString());
