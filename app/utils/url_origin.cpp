/*
 * Decides whether two addresses share an origin and renders an address as short text with its
 * private parts cut out, using file-local helpers for default ports and for text QUrl could not
 * parse.
 */
#include "app/utils/url_origin.h"

namespace {

int port_of(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https")  ? 443
                    : scheme == QLatin1String("http") ? 80
                                                      : -1);
}

QString without_user_info(const QString& address) {
    const qsizetype scheme_end = address.indexOf(QStringLiteral("//"));
    const qsizetype authority = scheme_end < 0 ? 0 : scheme_end + 2;
    qsizetype authority_end = address.indexOf(QLatin1Char('/'), authority);
    if (authority_end < 0) {
        authority_end = address.size();
    }
    // The last "@" counts, since a password may hold one: "//u:p@q@h/x" becomes "//h/x". The index
    // is relative to the authority, hence the sum below.
    const qsizetype at =
        QStringView(address).mid(authority, authority_end - authority).lastIndexOf(u'@');
    return at < 0 ? address : address.left(authority) + address.mid(authority + at + 1);
}

} // namespace

bool same_origin(const QUrl& a, const QUrl& b) {
    if (!a.isValid() || !b.isValid() || a.host().isEmpty()) {
        return false;
    }
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port_of(a) == port_of(b);
}

QString printable_address(const QUrl& url, const QString& raw) {
    QString shown =
        url.isValid()
            ? url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment)
            : without_user_info(
                  raw.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0));
    if (shown.size() > 120) {
        shown = shown.left(120) + QStringLiteral("…");
    }
    return shown;
}
