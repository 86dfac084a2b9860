#pragma once

// The signed-in operator's account, workspace and session, built from the
// server's login and me replies.

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <optional>

struct User {
    qint64 id = 0;
    QString name;
    QString email;
    // Kept exactly as the server sent it: an image address or null.
    QJsonValue avatar = QJsonValue(QJsonValue::Null);
    QString status = QStringLiteral("offline");

    // Throws ReplyValueError when `id` is not readable as an integer.
    static User from_dict(const QJsonObject& data);

    // The picture address to load, or absent when `avatar` is not a
    // non-empty text (null, an object, a number).
    std::optional<QString> avatar_url() const;
};

struct Workspace {
    qint64 id = 0;
    QString name;
    QString role = QStringLiteral("operator");

    // Throws ReplyValueError when `id` is not readable as an integer.
    static Workspace from_dict(const QJsonObject& data);
};

struct SessionData {
    QString token;
    User user;
    Workspace workspace;
    QMap<QString, bool> permissions;
    int total_unread = 0;

    // From a login reply (or a me reply that was given its token). Throws
    // ReplyValueError when an id is not an integer; an unreadable
    // `total_unread` reads as 0.
    static SessionData from_dict(const QJsonObject& payload);
};
