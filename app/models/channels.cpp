/*
 * Answers every channel lookup from one fixed table, walked in order, so the table's order is also
 * the order of the accounts.
 */
#include "app/models/channels.h"

const QList<ChannelEntry>& known_channels() {
    // Built once, on the first call, so the returned reference stays valid afterwards. The values
    // are positional and all strings: reordering the fields of ChannelEntry would mix them up
    // without a compile error.
    static const QList<ChannelEntry> entries = {
        {QStringLiteral("web"), QStringLiteral("WEB"), QStringLiteral("Website chat"),
         QStringLiteral("چت سایت"), QStringLiteral("web"), QStringLiteral("چت سایت")},
        {QStringLiteral("whatsapp"), QStringLiteral("WA"), QStringLiteral("WhatsApp"),
         QStringLiteral("واتساپ"), QStringLiteral("whatsapp"), QStringLiteral("واتساپ بیزینس")},
        {QStringLiteral("telegram"), QStringLiteral("TG"), QStringLiteral("Telegram"),
         QStringLiteral("تلگرام"), QStringLiteral("telegram"), QStringLiteral("تلگرام")},
        // A Telegram account's conversations come through the Telegram bot's account.
        {QStringLiteral("tgacc"), QStringLiteral("TG"), QStringLiteral("Telegram account"),
         QStringLiteral("حساب تلگرام"), QStringLiteral("telegram"), QStringLiteral("تلگرام")},
        {QStringLiteral("email"), QStringLiteral("@"), QStringLiteral("Email"),
         QStringLiteral("ایمیل"), QStringLiteral("email"), QStringLiteral("ایمیل")},
    };
    return entries;
}

ChannelEntry channel_entry(const QString& key) {
    for (const ChannelEntry& entry : known_channels()) {
        if (entry.key == key) {
            return entry;
        }
    }
    // For example "signal" gets the code "SIG". An unknown key has no table entry to refer to,
    // hence the return by value.
    return {key, key.left(3).toUpper(), key, key, key, key};
}

QStringList channel_accounts() {
    QStringList accounts;
    for (const ChannelEntry& entry : known_channels()) {
        // "tgacc" names "telegram" as its account and is passed over, which leaves web, whatsapp,
        // telegram and email.
        if (entry.account == entry.key) {
            accounts << entry.key;
        }
    }
    return accounts;
}
