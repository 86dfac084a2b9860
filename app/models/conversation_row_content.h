#pragma once

// What one inbox row shows of a conversation record: read once, when the
// record arrives or changes, so painting a row reads nothing of the JSON.

#include "app/config.h"

#include <QJsonObject>
#include <QString>
#include <optional>

struct ConversationRowContent {
    QString channel;     // the channel badge's key
    QString avatar_name; // decides the avatar's initials and colour
    QString avatar_url;  // absolute picture address, or empty
    bool online = false;
    QString title;
    QString phone;
    QString preview;
    QString bot_text;
    bool bot_soft_blue = false; // else the amber badge
    QString assignee;           // with its caption
    QString inbox;              // with its caption
    QString priority_text;      // empty for none
    QString priority_colour;
    bool priority_dot = false;
    QString time;
    qint64 unread = 0;
    QString reference;

    bool operator==(const ConversationRowContent&) const = default;

    // Every text of the row in reading order, for assistive technology.
    QString accessible_text() const;
};

struct ConversationPriority {
    QString text;
    QString colour;
    bool dot = false;
};

// The priority key in any letter case; unknown keys read as none.
ConversationPriority conversation_priority(const QString& key);

// The bot badge: `bot_label` when non-empty, else by `bot_active`.
QString bot_badge_text(const QJsonObject& record);

// `time_label` when non-empty, else the label of `last_message_at` against
// `server_now` (the reply's `now`; the record's own `server_now` when the
// reply had none).
QString conversation_row_time(const QJsonObject& record, const QString& server_now);

ConversationRowContent read_conversation_row(const QJsonObject& record, const QString& server_now,
                                             const AppConfig& config = CONFIG);
