#include "app/utils/site_url.h"

#include <QUrl>
#include <algorithm>

namespace {

// A scheme is a letter, then letters, digits, "+", "-" or ".", then ":".
bool has_scheme(const QString& value) {
    const qsizetype colon = value.indexOf(u':');
    if (colon <= 0) {
        return false;
    }
    const auto ascii_letter = [](char16_t c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    if (!ascii_letter(value[0].unicode())) {
        return false;
    }
    for (qsizetype i = 1; i < colon; ++i) {
        const char16_t c = value[i].unicode();
        if (!ascii_letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<QString> absolute_site_url_against(const std::optional<QString>& value,
                                                 const QString& base) {
    if (!value || value->isEmpty()) {
        return std::nullopt;
    }
    if (has_scheme(*value)) {
        return *value;
    }
    qsizetype start = 0;
    while (start < value->size() && value->at(start) == u'/') {
        ++start;
    }
    QString path = value->mid(start);
    // With its slashes gone, "///javascript:x" would read as a scheme of its
    // own; a first segment holding a colon is a path, so say so.
    const auto segment_end = std::find_if(
        path.cbegin(), path.cend(), [](QChar c) { return c == u'/' || c == u'?' || c == u'#'; });
    if (std::find(path.cbegin(), segment_end, u':') != segment_end) {
        path.prepend(QStringLiteral("./"));
    }
    const QUrl relative(path, QUrl::TolerantMode);
    return QUrl(base, QUrl::TolerantMode).resolved(relative).toString();
}

std::optional<QString> absolute_site_url(const std::optional<QString>& value,
                                         const AppConfig& config) {
    return absolute_site_url_against(value, config.site_base_url);
}
