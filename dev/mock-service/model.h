#pragma once

// Records of the development server's workspace. Plain values: the store
// owns them and every access happens under the store's lock.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <cstdint>

namespace mock {

struct Operator {
    qint64 id = 0;
    QString name;
    QString email;
    QString role = QStringLiteral("operator");
    QString status = QStringLiteral("offline");
    QString avatar; // site-relative path, empty for none
    double satisfaction = 4.5;
    QJsonObject permissions; // overrides of the default feature flags
};

struct Visitor {
    qint64 id = 0;
    QString name;
    QString phone;
    QString email;
    QString channel;
    QString avatar; // site-relative path, empty for none
    bool online = false;
};

struct Inbox {
    qint64 id = 0;
    QString title;
};

struct Conversation {
    qint64 id = 0;
    QString ticket_id;
    QString status = QStringLiteral("open"); // open, pending, closed
    QString channel;
    qint64 visitor_id = 0;
    qint64 inbox_id = 0;
    qint64 assigned_user_id = 0;
    QString priority = QStringLiteral("none");
    int bot_active = 0;
    QString bot_label;
    int unread = 0;
    qint64 created_at = 0; // seconds since the epoch
    qint64 updated_at = 0;
    qint64 closed_at = 0;
    // Kept up to date by Store::post_message.
    qint64 last_message_id = 0;
    QString last_body;
    QString last_sender;
    qint64 last_message_at = 0;
    // Typing notice; not persisted.
    QString typing;
    qint64 typing_until_ms = 0;
};

struct Message {
    qint64 id = 0;
    qint64 conversation_id = 0;
    QString sender; // visitor, operator, note, system
    QString body;
    int is_bot = 0;
    qint64 operator_id = 0;
    QString operator_name;
    bool delivered = false;
    qint64 created_at = 0;
    qint64 attachment_id = 0;
    QString duration;
};

struct Attachment {
    qint64 id = 0;
    QString key; // random path segment under uploads/
    QString name;
    QString content_type;
    QString kind; // image, audio, pdf, video, file
    QByteArray bytes;

    QString path() const { return QStringLiteral("uploads/") + key + QLatin1Char('/') + name; }
};

struct CannedReply {
    qint64 id = 0;
    QString shortcode;
    QString message;
};

// Only the SHA-256 of a token is kept, in memory and in the state file.
struct TokenRecord {
    qint64 user_id = 0;
    qint64 issued_at = 0;
    qint64 expires_at = 0;
    bool revoked = false;
    QString device;
};

struct Account {
    QString email;
    QString password;
    QString name;
    QString role = QStringLiteral("operator");
    QJsonObject permissions;
};

} // namespace mock
