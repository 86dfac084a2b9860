#pragma once

// The channels a conversation can come through: one entry per server key,
// with what every page and badge shows of it.

#include <QList>
#include <QString>

struct ChannelEntry {
    QString key;  // the server's channel key
    QString code; // the badge's short code
    const char* background;
    const char* ink;
    QString name;    // the badge's tooltip and accessible name
    QString title;   // the channel's name on the pages
    QString account; // the connected account's name in the settings
};

// The known channels, in the order the settings list them.
const QList<ChannelEntry>& known_channels();

// The entry of a key, matched exactly. An unknown key gets a grey entry
// named by the key itself, with its first three characters in upper case
// as code; its key reads "other".
ChannelEntry channel_entry(const QString& key);
