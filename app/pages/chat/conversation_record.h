#pragma once

// What the chat page reads from and writes into its copy of the open
// conversation's record, and from the supporting replies (members, canned
// replies). The record stays a JSON object as the server sent it; replies
// and actions update its fields.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// The objects of a JSON list, in order; anything else gives none.
QList<QJsonObject> object_entries(const QJsonValue& value);

// "closed", or "open" for anything else.
QString conversation_status(const QJsonObject& conversation);
// "none", "low", "medium" or "high"; other words count as none.
QString conversation_priority(const QJsonObject& conversation);
bool is_priority_word(const QString& word);
qint64 assigned_user_id(const QJsonObject& conversation);
// `visitor_avatar`, else `avatar`; absent when neither is set.
std::optional<QString> visitor_avatar(const QJsonObject& conversation);

// A messages reply's `visitor` object: the name only when the record has
// none, online only for the JSON value true, channel and avatar when set.
void take_reply_visitor(QJsonObject& conversation, const QJsonObject& visitor);
// A messages reply's `conversation` object: a known priority word, a status,
// the assignee (a new one forgets the old name).
void take_reply_state(QJsonObject& conversation, const QJsonObject& state);
// Sets `assigned_name` from the first member with the assigned id; none
// when nobody is assigned; unchanged when no member matches.
void resolve_assignee(QJsonObject& conversation, const QList<QJsonObject>& members);

// A member's id: `id`, else `user_id`.
qint64 member_id(const QJsonObject& member);
// The list of a `members` reply: `members`, else `data`, else `items`.
QList<QJsonObject> member_entries(const QJsonObject& reply);
// The list of a `canned` reply: the first non-empty of `canned`, `data`, `items`.
QList<QJsonObject> canned_entries(const QJsonObject& reply);
