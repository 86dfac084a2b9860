/*
 * Builds the saved token record as JSON text and gets the token back out of a stored secret.
 * Writing escapes by hand, reading uses Qt's parser. Reading looks at the token alone, so neither
 * the timestamp nor the lifetime affects whether a token is returned.
 */
#include "app/secure_store/token_record.h"

#include "app/readers/json_values.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// Appends the text with its surrounding quotes. Inside the switch, continue moves on to the next
// character, while the default's break leads to the range test below.
void append_json_string(QString& out, const QString& text) {
    static const char HEX[] = "0123456789abcdef";
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        switch (u) {
        case u'"':
            out += QLatin1String("\\\"");
            continue;
        case u'\\':
            out += QLatin1String("\\\\");
            continue;
        case u'\n':
            out += QLatin1String("\\n");
            continue;
        case u'\r':
            out += QLatin1String("\\r");
            continue;
        case u'\t':
            out += QLatin1String("\\t");
            continue;
        case u'\b':
            out += QLatin1String("\\b");
            continue;
        case u'\f':
            out += QLatin1String("\\f");
            continue;
        default:
            break;
        }
        if (u < 0x20 || u > 0x7f) {
            // UTF-16 units, so characters beyond the basic plane come out as
            // their surrogate pair.
            out += QLatin1String("\\u");
            out += QLatin1Char(HEX[(u >> 12) & 0xf]);
            out += QLatin1Char(HEX[(u >> 8) & 0xf]);
            out += QLatin1Char(HEX[(u >> 4) & 0xf]);
            out += QLatin1Char(HEX[u & 0xf]);
        } else {
            out += ch;
        }
    }
    out += QLatin1Char('"');
}

} // namespace

QString utc_iso_timestamp(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    // Rounding down, not toward zero, keeps the time of day and the fraction from going negative
    // before 1970: one microsecond before the epoch gives 1969-12-31T23:59:59.999999.
    const auto micros = floor<microseconds>(moment);
    const auto day = floor<days>(micros);
    const year_month_day date{day};
    const hh_mm_ss time{floor<seconds>(micros - day)};
    const long long fraction = (micros - floor<seconds>(micros)).count();
    char buf[64];
    // The casts matter because snprintf can't check its arguments, and the chrono counts may be
    // wider than the int that %d expects.
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    QString out = QString::fromLatin1(buf);
    if (fraction != 0) {
        // Padded to six digits, as 1500 microseconds must read .001500 and not .1500.
        std::snprintf(buf, sizeof buf, ".%06lld", fraction);
        out += QString::fromLatin1(buf);
    }
    return out + QStringLiteral("+00:00");
}

QString token_record_json(const QString& token, std::chrono::system_clock::time_point saved_at,
                          qint64 expires_in) {
    QString out = QStringLiteral("{\"token\": ");
    append_json_string(out, token);
    out += QStringLiteral(", \"saved_at\": ");
    append_json_string(out, utc_iso_timestamp(saved_at));
    out += QStringLiteral(", \"expires_in\": ") + QString::number(expires_in) + QLatin1Char('}');
    return out;
}

std::optional<QString> token_from_secret(const QString& secret) {
    if (secret.isEmpty()) {
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(secret.toUtf8(), &error);
    // Anything but a JSON object is a token saved bare.
    const QString token = error.error == QJsonParseError::NoError && doc.isObject()
                              ? value_text(doc.object().value(QStringLiteral("token")))
                              : secret;
    // Also covers an object whose token is missing, null or a container, for which value_text
    // gives "". A numeric token comes back as its decimal text.
    if (token.isEmpty()) {
        return std::nullopt;
    }
    return token;
}
