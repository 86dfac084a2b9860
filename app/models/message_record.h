#pragma once

// Readers of one message record of a conversation (a `messages`, `history`
// or `send` reply's entry, or one the client builds for its own uploads).
// The records stay as the server sent them; these say what they mean.

#include "app/config.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <optional>

enum class SenderKind { System, Note, Operator, Visitor };

// Missing or empty `sender` is a system event; a word other than the four
// known ones is drawn as the visitor's.
SenderKind sender_kind(const QJsonObject& message);

// `id` by the safe integer rule; 0 when missing or unreadable.
qint64 message_id(const QJsonObject& message);

// An operator message written by the AI bot (`is_bot` 1).
bool is_bot_reply(const QJsonObject& message);

// What a send of `body` as `message_type` ("reply" or "note") stores: a
// note, or an operator message the bot did not write, for a reply; with
// exactly that body, as stored or as read once character references are
// decoded (a server may store it escaped).
bool is_stored_send(const QJsonObject& message, const QString& body, const QString& message_type);

// The body in its display form ("" when there is none).
QString message_body(const QJsonObject& message);

// `time_label` when it is set (the client's own JUST_NOW in the label
// calendar's word), else the "HH:MM" of `created_at`.
QString message_time_text(const QJsonObject& message);

// The calendar day of `created_at`; invalid when it does not parse.
QDate message_day(const QJsonObject& message);

// The message carries a file: `attachment` or `attachment_url` is set.
bool has_attachment(const QJsonObject& message);

// `attachment_name`, else the last path component of `attachment`, else
// "Attachment".
QString attachment_name(const QJsonObject& message);

// `attachment_url`, else `attachment`, made absolute against the site base;
// absent when both are empty.
std::optional<QString> attachment_address(const QJsonObject& message,
                                          const AppConfig& config = CONFIG);

// What copying a message gives (plain content, no display isolates): its
// body, or for a message that is only a file, the file's name.
QString message_copy_text(const QJsonObject& message);
