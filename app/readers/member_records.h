#pragma once

// The team's member records from a `members` reply. Two readings stand side
// by side: the conversation's menus take the newer one, the ticket page keeps
// the older one its design was made with. A member's name is its `name`.

#include <QJsonObject>
#include <QList>

// The list: `members`, else `data`, else `items`, whichever is first present
// and not null; only objects count.
QList<QJsonObject> member_entries(const QJsonObject& reply);
// A member's id: `id`, else `user_id`.
qint64 member_id(const QJsonObject& member);

// The ticket page's reading. The list: the first non-empty of `members`,
// `data` and `items`; then only its objects count (so a first list of
// anything else gives none).
QList<QJsonObject> ticket_member_entries(const QJsonObject& reply);
// A member's id: `id` alone.
qint64 ticket_member_id(const QJsonObject& member);
