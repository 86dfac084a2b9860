/*
 * Looks up badge colours in one constant table that all three public functions read, so the listed
 * keys and the colours cannot drift apart.
 */
#include "app/styles/channel_colours.h"

#include "app/styles/palette.h"

#include <iterator>

namespace {

struct Row {
    const char* key;
    ChannelColours colours;
};

// The last row doubles as the fallback of row_of, so a new channel goes above it.
constexpr Row ROWS[] = {
    {"web", {PRIMARY_SOFT, PRIMARY}},
    {"whatsapp", {WHATSAPP_SOFT, GREEN_INK}},
    {"telegram", {TELEGRAM_SOFT, TELEGRAM_INK}},
    {"tgacc", {TELEGRAM_SOFT, TELEGRAM_INK}},
    {"email", {EMAIL_SOFT, EMAIL_INK}},
    {"other", {SURFACE_SUNKEN, MUTED}},
};

// Matches exactly, case included: "Web" falls through to "other".
const Row& row_of(const QString& channel) {
    for (const Row& row : ROWS) {
        if (channel == QLatin1String(row.key)) {
            return row;
        }
    }
    return ROWS[std::size(ROWS) - 1];
}

} // namespace

QString channel_colour_key(const QString& channel) {
    return QString::fromLatin1(row_of(channel).key);
}

ChannelColours channel_colours(const QString& channel) {
    return row_of(channel).colours;
}

QStringList channel_colour_keys() {
    QStringList keys;
    for (const Row& row : ROWS) {
        keys << QString::fromLatin1(row.key);
    }
    return keys;
}
