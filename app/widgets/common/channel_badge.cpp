#include "app/widgets/common/channel_badge.h"

#include "app/models/channels.h"
#include "app/styles/channel_colours.h"
#include "app/widgets/common/accessible_controls.h"
#include "app/widgets/common/plain_tooltip.h"

ChannelBadge::ChannelBadge(const QString& channel, bool compact, QWidget* parent)
    : PlainTextLabel(parent) {
    install_accessible_controls();
    const ChannelEntry entry = channel_entry(channel);
    setTextFormat(Qt::PlainText);
    setText(entry.code);
    setAlignment(Qt::AlignCenter);
    // An unknown channel names itself with the server's key. A screen
    // reader speaks the Persian name the pages show.
    set_plain_tooltip(this, entry.name);
    setAccessibleName(entry.title);
    setProperty("channel", channel_colour_key(channel));
    setProperty("compact", compact);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
