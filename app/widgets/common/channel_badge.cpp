/*
 * Turns a channel key into a small coloured label. The constructor takes one row from channel_for,
 * either from the table or made up for an unknown key, and uses it for the text, tooltip,
 * accessible name and colours.
 */
#include "app/widgets/common/channel_badge.h"

#include "app/styles/palette.h"
#include "app/widgets/common/plain_tooltip.h"

const QMap<QString, ChannelBadge::Channel> ChannelBadge::CHANNELS = {
    {QStringLiteral("whatsapp"),
     {QStringLiteral("WA"), QStringLiteral("#E8F8EE"), QStringLiteral("#15803D"),
      QStringLiteral("WhatsApp")}},
    {QStringLiteral("telegram"),
     {QStringLiteral("TG"), QStringLiteral("#E6F4FB"), QStringLiteral("#087EB6"),
      QStringLiteral("Telegram")}},
    {QStringLiteral("tgacc"),
     {QStringLiteral("TG"), QStringLiteral("#E6F4FB"), QStringLiteral("#087EB6"),
      QStringLiteral("Telegram account")}},
    {QStringLiteral("web"),
     {QStringLiteral("WEB"), QStringLiteral("#EAF1FF"), QString::fromLatin1(PRIMARY),
      QStringLiteral("Website chat")}},
    {QStringLiteral("email"),
     {QStringLiteral("@"), QStringLiteral("#EEF2FF"), QStringLiteral("#4338CA"),
      QStringLiteral("Email")}},
};

// The lookup is case-sensitive: "web" finds its table row, while "Web" falls through to the grey
// one. An unknown "instagram" gives the code "INS" and keeps "instagram" as its name.
ChannelBadge::Channel ChannelBadge::channel_for(const QString& channel) {
    const auto it = CHANNELS.constFind(channel);
    if (it != CHANNELS.cend()) {
        return it.value();
    }
    return {channel.left(3).toUpper(), QStringLiteral("#F1F5F9"), QString::fromLatin1(MUTED),
            channel};
}

ChannelBadge::ChannelBadge(const QString& channel, bool compact, QWidget* parent)
    : PlainTextLabel(parent) {
    const Channel row = channel_for(channel);
    setTextFormat(Qt::PlainText);
    setText(row.code);
    setAlignment(Qt::AlignCenter);
    // An unknown channel names itself with the server's key.
    set_plain_tooltip(this, row.name);
    setAccessibleName(row.name);
    // The two colours are filled in together, then each later arg() takes the lowest marker left,
    // so the calls must stay in the order radius, font size, side padding.
    setStyleSheet(
        QStringLiteral("background: %1; color: %2; border-radius: %3px; font-weight: 700; "
                       "font-size: %4px; padding: 4px %5px;")
            .arg(row.background, row.color)
            .arg(compact ? 8 : 10)
            .arg(compact ? 10 : 11)
            .arg(compact ? 5 : 7));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
