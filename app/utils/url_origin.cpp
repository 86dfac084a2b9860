#include "app/utils/url_origin.h"

namespace {

int port_of(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https")  ? 443
                    : scheme == QLatin1String("http") ? 80
                                                      : -1);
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
            : raw.section(QLatin1Char('?'), 0, 0);
    if (shown.size() > 120) {
        shown = shown.left(120) + QStringLiteral("…");
    }
    return shown;
}
