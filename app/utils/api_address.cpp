/*
 * Joins text that is already percent-encoded, so a query in the base keeps its encoding.
 */
#include "app/utils/api_address.h"

#include <algorithm>

QUrl api_address(const QString& base_url, const std::vector<QueryItem>& items) {
    const QString base = base_url.trimmed();
    const bool has_control =
        std::any_of(base.begin(), base.end(), [](QChar c) { return c.unicode() < 0x20; });
    QUrl url(base, QUrl::TolerantMode);
    if (base.isEmpty() || has_control || !url.isValid()) {
        return QUrl();
    }
    url.setFragment(QString());

    // FullyEncoded output is plain ASCII, so toLatin1 loses nothing.
    QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    for (const auto& [name, value] : items) {
        if (!query.isEmpty()) {
            query += '&';
        }
        query += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    if (!query.isEmpty()) {
        // A base ending in "?a=1" with the item ("q", "x&y") gives "a=1&q=x%26y".
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    }
    return url;
}
