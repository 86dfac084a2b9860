#pragma once

#include "app/widgets/common/plain_text_label.h"

#include <QMap>
#include <QString>

// A short coloured code for a conversation's channel (WA, TG, WEB, @ …);
// its tooltip and accessible name tell the channel's name.
class ChannelBadge : public PlainTextLabel {
    Q_OBJECT
public:
    struct Channel {
        QString code;
        QString background;
        QString color;
        QString name;
    };
    static const QMap<QString, Channel> CHANNELS;

    explicit ChannelBadge(const QString& channel, bool compact = false, QWidget* parent = nullptr);

    // The table row of a channel key; unknown keys get a grey row showing
    // their first three characters in upper case.
    static Channel channel_for(const QString& channel);
};
