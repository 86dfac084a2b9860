#pragma once

// The channel badges' colours, by channel key (the catalogue of
// app/models/channels.h names the channels).

#include <QString>
#include <QStringList>

struct ChannelColours {
    const char* background;
    const char* ink;
};

// The key whose colours a channel's badge takes: its own when it has
// colours, else "other", the grey pair.
QString channel_colour_key(const QString& channel);

ChannelColours channel_colours(const QString& channel);

// Every colour key, "other" last.
QStringList channel_colour_keys();
