/*
 * Holds the channel catalogue in a list that is built on the first call and then shared by
 * reference. channel_entry searches it in order and returns a copy, or makes up a grey entry for a
 * key it does not find.
 */
#include "app/styles/channels.h"

#include "app/styles/palette.h"

const QList<ChannelEntry>& known_channels() {
    static const QList<ChannelEntry> entries = {
        {QStringLiteral("web"), QStringLiteral("WEB"), PRIMARY_SOFT, PRIMARY,
         QStringLiteral("Website chat"), QStringLiteral("چت سایت"), QStringLiteral("چت سایت")},
        {QStringLiteral("whatsapp"), QStringLiteral("WA"), WHATSAPP_SOFT, GREEN_INK,
         QStringLiteral("WhatsApp"), QStringLiteral("واتساپ"), QStringLiteral("واتساپ بیزینس")},
        {QStringLiteral("telegram"), QStringLiteral("TG"), TELEGRAM_SOFT, TELEGRAM_INK,
         QStringLiteral("Telegram"), QStringLiteral("تلگرام"), QStringLiteral("تلگرام")},
        {QStringLiteral("tgacc"), QStringLiteral("TG"), TELEGRAM_SOFT, TELEGRAM_INK,
         QStringLiteral("Telegram account"), QStringLiteral("حساب تلگرام"),
         QStringLiteral("حساب تلگرام")},
        {QStringLiteral("email"), QStringLiteral("@"), EMAIL_SOFT, EMAIL_INK,
         QStringLiteral("Email"), QStringLiteral("ایمیل"), QStringLiteral("ایمیل")},
    };
    return entries;
}

ChannelEntry channel_entry(const QString& key) {
    for (const ChannelEntry& entry : known_channels()) {
        if (entry.key == key) {
            return entry;
        }
    }
    // For "instagram" the code is "INS" and the three names are the whole key; a key shorter than
    // three characters is taken whole.
    return {QStringLiteral("other"), key.left(3).toUpper(), SURFACE_SUNKEN, MUTED, key, key, key};
}
