#pragma once

// The channels a conversation can come through: one entry per server key,
// with its badge code and the names pages and settings show. Their colours
// are the kit's (app/styles/channel_colours.h).

#include <QList>
#include <QString>
#include <QStringList>

struct ChannelEntry {
    QString key;           // the server's channel key
    QString code;          // the badge's short code
    QString name;          // the badge's tooltip
    QString title;         // the channel's name on the pages and the badge's accessible name
    QString account;       // the key of the connected account it comes through
    QString account_title; // that account's name in the settings
};

const QList<ChannelEntry>& known_channels();

// The entry of a key, matched exactly. An unknown key names itself, is its
// own account and shows its first three characters in upper case as code.
ChannelEntry channel_entry(const QString& key);

// The connected accounts, in the order the settings list them.
QStringList channel_accounts();
