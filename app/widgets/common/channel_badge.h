#pragma once

#include "app/widgets/common/plain_text_label.h"

#include <QString>

// A short coloured code for a conversation's channel (WA, TG, WEB, @ …);
// its tooltip and accessible name tell the channel's name. Code, name and
// colours come from the channel catalogue.
class ChannelBadge : public PlainTextLabel {
    Q_OBJECT
public:
    explicit ChannelBadge(const QString& channel, bool compact = false, QWidget* parent = nullptr);
};
