#pragma once

// What is read from and written into the open conversation's record, and
// from the replies that change it. The record stays a JSON object as the
// server sent it; replies and actions update its fields.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// The record's `id` as the ids of every record are read: a positive whole
// number, or a text of one in decimal digits. Absent when it is missing or
// cannot be read (Persian digits included: an identity is never guessed).
std::optional<qint64> conversation_id(const QJsonObject& conversation);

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
// Sets `assigned_name` from the first member (by `member_id`) with the assigned id; none
// when nobody is assigned; unchanged when no member matches.
void resolve_assignee(QJsonObject& conversation, const QList<QJsonObject>& members);

// What a change request's reply says, read two ways side by side: the
// conversation's header takes the newer reading, the ticket page keeps the
// older one its design was made with.
// Close or reopen: the reply's `status`, else its `conversation` object's,
// trimmed and in lower case; `requested` unless that is open or closed.
QString changed_status(const QJsonObject& reply, const QString& requested);
// Assign: `assigned_user_id` and `assigned_name` from the reply's
// `conversation` object when it has one, else from the reply; the chosen
// member's where it names none.
QJsonObject changed_assignee(const QJsonObject& reply, qint64 user_id, const QString& display_name);
// Priority: from the reply's `conversation` object when it has one, else
// from the reply; `requested` when that is no priority word.
QString changed_priority(const QJsonObject& reply, const QString& requested);
// The ticket page's: the reply's own `status` as it stands, else `requested`.
QString ticket_changed_status(const QJsonObject& reply, const QString& requested);
// The ticket page's: the reply's own `assigned_name`, else `display_name`;
// the chosen id.
QJsonObject ticket_changed_assignee(const QJsonObject& reply, qint64 user_id,
                                    const QString& display_name);

// The list of a `canned` reply: the first non-empty of `canned`, `data`, `items`.
QList<QJsonObject> canned_entries(const QJsonObject& reply);
