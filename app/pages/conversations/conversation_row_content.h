#pragma once

// How the inbox words a conversation record as its row: texts, captions,
// fallbacks and the priority's colour.

#include "app/config.h"
#include "app/models/conversation_list_model.h"

#include <QJsonObject>
#include <QString>
#include <optional>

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

// The preview line of `last_body`: the server marks a message that is only
// an attachment with "📎" before the file's name, which reads as the kind of
// attachment ("پیام صوتی", "تصویر", "ویدیو", "فایل") and the name.
QString conversation_preview(const QString& last_body);

ConversationRowContent read_conversation_row(const QJsonObject& record, const QString& server_now,
                                             const AppConfig& config = CONFIG);

// Every text of the row in reading order, for assistive technology.
QString conversation_row_accessible_text(const ConversationRowContent& row);

// The model's presenter: rows read with `config`'s site address.
ConversationListModel::Presenter conversation_row_presenter(const AppConfig& config = CONFIG);
