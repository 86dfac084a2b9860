/*
 * Turns the loosely typed fields of a message record into sender kinds, ids, times, file names and
 * text. Fields are read as text through one helper whose empty result means there is nothing to
 * use, and the functions fall back from one field to the next on that basis. Some results are made
 * for display with safe_plain_text, others for copying or comparing with plain_text_content, so
 * the two must not be swapped. Nothing here keeps state or changes the record.
 */
#include "app/models/message_record.h"

#include "app/readers/json_values.h"
#include "app/utils/plain_text.h"
#include "app/utils/site_url.h"
#include "app/utils/time_labels.h"

namespace {

QString field(const QJsonObject& message, const char* name) {
    return text_or(message.value(QLatin1String(name)));
}

// Trailing slashes go first, since section would otherwise return the empty piece after them:
// "files/a.pdf/" gives "a.pdf". A path of slashes alone gives an empty string.
QString last_path_component(const QString& path) {
    QString trimmed = path;
    while (trimmed.endsWith(QLatin1Char('/'))) {
        trimmed.chop(1);
    }
    return trimmed.section(QLatin1Char('/'), -1);
}

} // namespace

SenderKind sender_kind(const QJsonObject& message) {
    const QString sender = field(message, "sender");
    if (sender.isEmpty() || sender == QLatin1String("system")) {
        return SenderKind::System;
    }
    if (sender == QLatin1String("note")) {
        return SenderKind::Note;
    }
    if (sender == QLatin1String("operator")) {
        return SenderKind::Operator;
    }
    // An unknown word ends up here, so the alerts treat such a record as a visitor's message too.
    return SenderKind::Visitor;
}

qint64 message_id(const QJsonObject& message) {
    return safe_int(message.value(QLatin1String("id")));
}

bool is_bot_reply(const QJsonObject& message) {
    // The flag counts only on an operator's record; on a note or a visitor's message it is
    // ignored.
    return sender_kind(message) == SenderKind::Operator &&
           safe_int(message.value(QLatin1String("is_bot"))) == 1;
}

bool is_stored_send(const QJsonObject& message, const QString& body, const QString& message_type) {
    // Every type but "note" is matched against operator messages.
    const SenderKind wanted =
        message_type == QLatin1String("note") ? SenderKind::Note : SenderKind::Operator;
    if (sender_kind(message) != wanted || is_bot_reply(message)) {
        return false;
    }
    const QJsonValue stored = message.value(QLatin1String("body"));
    return text_or(stored) == body || plain_text_content(stored) == body;
}

QString message_body(const QJsonObject& message) {
    return safe_plain_text(message.value(QLatin1String("body")));
}

QString message_time_text(const QJsonObject& message) {
    const QString label = field(message, "time_label");
    // The marker is compared in its raw form, before any display conversion, and swapped for the
    // wording of just_now_text.
    if (label == JUST_NOW) {
        return just_now_text();
    }
    if (!label.isEmpty()) {
        return safe_plain_text(label);
    }
    const QString created = field(message, "created_at");
    return safe_plain_text(
        compact_time(created.isEmpty() ? std::nullopt : std::optional<QString>(created)));
}

QDate message_day(const QJsonObject& message) {
    const std::optional<QDateTime> at = parse_server_datetime(field(message, "created_at"));
    return at ? at->date() : QDate();
}

bool has_attachment(const QJsonObject& message) {
    return !field(message, "attachment").isEmpty() || !field(message, "attachment_url").isEmpty();
}

namespace {

// Gives the name before any conversion, because attachment_name and message_copy_text each apply a
// different one. The address in attachment_url is not consulted, so a record with that field alone
// is called "Attachment".
QString raw_attachment_name(const QJsonObject& message) {
    const QString name = field(message, "attachment_name");
    if (!name.isEmpty()) {
        return name;
    }
    const QString from_path = last_path_component(field(message, "attachment"));
    return from_path.isEmpty() ? QStringLiteral("Attachment") : from_path;
}

} // namespace

QString attachment_name(const QJsonObject& message) {
    return safe_plain_text(raw_attachment_name(message));
}

std::optional<QString> attachment_address(const QJsonObject& message, const AppConfig& config) {
    QString value = field(message, "attachment_url");
    if (value.isEmpty()) {
        value = field(message, "attachment");
    }
    return absolute_site_url(value.isEmpty() ? std::nullopt : std::optional<QString>(value),
                             config);
}

QString message_copy_text(const QJsonObject& message) {
    const QString body = plain_text_content(message.value(QLatin1String("body")));
    // The file name stands in only when the body is empty and there is a file; a message with both
    // copies just its body.
    if (!body.isEmpty() || !has_attachment(message)) {
        return body;
    }
    return plain_text_content(raw_attachment_name(message));
}
