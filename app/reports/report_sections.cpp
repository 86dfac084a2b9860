/*
 * Turns dashboard replies into plain structs whose missing figures stay empty. Each reader picks a
 * value from a list of alternative key names and converts it with a tolerant reader, so an
 * unreadable figure leaves its own field absent without spoiling the rest. The daily series
 * differs: its lists must stay parallel, so gaps become 0 there and two flags tell whether there
 * was anything to plot.
 */
#include "app/reports/report_sections.h"

#include "app/readers/json_values.h"
#include "app/reports/report_values.h"

#include <QRegularExpression>
#include <limits>

namespace reports {

namespace {

// List order is precedence, and only the first key that is neither null nor empty gets converted.
// {"resolved": null, "closed": 7} gives 7, while {"resolved": "n/a", "closed": 7} gives no count
// at all.
const QStringList RESOLVED_KEYS{
    "resolved",       "closed",      "resolved_conversations", "closed_conversations",
    "resolved_count", "closed_count"};
// An operator's row has no "closed_count".
const QStringList OPERATOR_RESOLVED_KEYS{"resolved", "closed", "resolved_conversations",
                                         "closed_conversations", "resolved_count"};
const QStringList RATE_KEYS{"resolution_rate", "resolved_rate", "resolution_percent",
                            "resolved_percent"};
const QStringList TOTAL_KEYS{"total", "total_conversations", "conversations", "conversation_count"};
const QStringList DAY_KEYS{"date", "day", "label", "created_date"};
const QStringList INBOUND_KEYS{"inbound",          "incoming",         "received",
                               "inbound_messages", "visitor_messages", "messages_in"};
const QStringList OUTBOUND_KEYS{"outbound",          "outgoing",          "sent",
                                "outbound_messages", "operator_messages", "messages_out"};
const QStringList NAME_KEYS{"name", "operator_name", "user_name"};
const QStringList AVATAR_KEYS{"avatar", "avatar_url"};
const QStringList ONLINE_KEYS{"online", "status"};
const QStringList SATISFACTION_KEYS{"satisfaction", "csat", "rating", "score"};

bool carries_any(const QJsonObject& record, const QStringList& keys) {
    for (const QString& key : keys) {
        if (record.contains(key)) {
            return true;
        }
    }
    return false;
}

// Text and numbers have a text of their own; other kinds have none to show.
std::optional<QString> own_text(const QJsonValue& value) {
    if (value.isString() || value.isDouble()) {
        return value_text(value);
    }
    return std::nullopt;
}

// A figure's text in Western digits, whatever digits the server wrote it in,
// so one table reads alike ("۴٫۸" beside "4.6"); other text as it came.
std::optional<QString> figure_text(const QJsonValue& value) {
    const std::optional<QString> text = own_text(value);
    if (!text) {
        return text;
    }
    // Only a plain unsigned figure, with an optional decimal part and percent sign, is swapped for
    // its western form: "۴٫۸" becomes "4.8". A text such as "4.6/5" or "1,204" does not match and
    // is returned untouched, with its own digits and spaces.
    static const QRegularExpression plain(QStringLiteral("\\A[0-9]+(?:\\.[0-9]+)?%?\\z"));
    const QString western = translate_digits(*text).trimmed();
    return plain.match(western).hasMatch() ? western : text;
}

} // namespace

std::optional<int> count(const QJsonValue& value) {
    const std::optional<qint64> n = integer(value);
    // The range is checked on the 64-bit value, before the narrowing cast could change it:
    // 3000000000 is absent rather than wrapped. Fractions have already been rounded by integer, so
    // 2.5 counts as 2.
    if (!n || *n < 0 || *n > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

Summary read_summary(const QJsonObject& summary) {
    Summary out;
    out.resolved = count(first(summary, RESOLVED_KEYS));
    out.response_time = duration_display(summary);
    out.rate = percent(first(summary, RATE_KEYS));
    if (!out.rate && out.resolved) {
        const std::optional<double> total = number(first(summary, TOTAL_KEYS));
        if (total && *total > 0) {
            out.rate = percent(QJsonValue(*out.resolved / *total * 100));
        }
    }
    return out;
}

DailySeries read_daily(const QJsonArray& daily) {
    DailySeries out;
    for (const QJsonValue& entry : daily) {
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject day = entry.toObject();
        out.labels << day_label(first(day, DAY_KEYS));
        // Every list gets exactly one entry per object, so index i means the same day in all four;
        // skipping an unreadable figure would shift the later days.
        out.inbound << number(first(day, INBOUND_KEYS)).value_or(0);
        out.outbound << number(first(day, OUTBOUND_KEYS)).value_or(0);
        const std::optional<double> hours = duration_hours(day);
        out.response_hours << hours.value_or(0);
        // Key presence is enough here, so a day with "inbound": null sets the flag although it
        // plots 0; response needs a readable duration.
        out.messages =
            out.messages || carries_any(day, INBOUND_KEYS) || carries_any(day, OUTBOUND_KEYS);
        out.response = out.response || hours.has_value();
    }
    return out;
}

OperatorRow read_operator(const QJsonObject& row) {
    OperatorRow out;
    out.name = own_text(first(row, NAME_KEYS));
    const QJsonValue avatar = first(row, AVATAR_KEYS);
    if (avatar.isString()) {
        out.avatar = avatar.toString();
    }
    // The first usable key decides: "online": false outweighs "status": "online".
    const QJsonValue online = first(row, ONLINE_KEYS);
    out.online = is_json_true(online) ||
                 (online.isString() && online.toString().toLower() == QLatin1String("online"));
    out.resolved = count(first(row, OPERATOR_RESOLVED_KEYS));
    out.response_time = duration_display(row);
    out.satisfaction = figure_text(first(row, SATISFACTION_KEYS));
    return out;
}

std::optional<int> assigned_count(const QJsonObject& reply) {
    const QJsonValue counts = reply.value(QStringLiteral("counts"));
    if (counts.isObject()) {
        // The test is for presence, not for a non-zero value: a "me" of 0 is returned as 0. A
        // missing, negative or unreadable one falls through to counting the rows.
        if (const std::optional<int> me = count(counts.toObject().value(QStringLiteral("me")))) {
            return me;
        }
    }
    const QJsonValue rows = reply.value(QStringLiteral("conversations"));
    if (rows.isArray()) {
        return static_cast<int>(rows.toArray().size());
    }
    return std::nullopt;
}

} // namespace reports
