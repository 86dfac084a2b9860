#pragma once

// The workspace's visitors as contact rows, built from `conversations`
// replies: the API has no contacts action, so each visitor is known by the
// conversations it had. One row per visitor, keyed by phone number, else
// by name, else by visitor id; the row shows the preview, time and channel
// of that visitor's latest conversation.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Records in reply order, several pages concatenated; `server_now` is the
// first reply's `now` (for the time labels). Rows come newest first; each
// carries `key`, `name`, `phone`, `preview`, `time`, `channel` and `tags`.
QList<QJsonObject> contacts_from_conversations(const QList<QJsonObject>& conversations,
                                               const std::optional<QString>& server_now);

// The identity of a visitor across conversations.
QString contact_key(const QJsonObject& conversation);
