#pragma once

// The signed-in operator's account, workspace and session, built from the
// server's login and me replies.

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

struct User {
    qint64 id = 0;
    QString name;
    QString email;
    // Kept exactly as the server sent it: an image address or null.
    QJsonValue avatar = QJsonValue(QJsonValue::Null);
    QString status = QStringLiteral("offline");

    // Throws ReplyValueError when `id` is not readable as an integer.
    static User from_dict(const QJsonObject& data);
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
