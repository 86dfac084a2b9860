/*
 * Keeps the notification switches in memory and mirrors them to QSettings under keys that end in
 * the session's scope. Construction and every session change reload the whole set, so the values
 * in memory belong to the current session. A setter updates its field first and then calls
 * store(), which writes the value and emits changed(), so listeners already read the new state.
 */
#include "app/notifications/notification_settings.h"

#include "app/models/channels.h"
#include "app/state/app_state.h"

#include <QSettings>

namespace {

const QString PUSH = QStringLiteral("push");
const QString SOUND = QStringLiteral("sound");
const QString DO_NOT_DISTURB = QStringLiteral("do_not_disturb");

// Trims and lower-cases the name before the lookup, so that reading and setting a channel arrive
// at the same switch.
QString channel_switch(const QString& channel) {
    return channel_entry(channel.trimmed().toLower()).account;
}

QString channel_name(const QString& channel) {
    return QStringLiteral("channel/") + channel;
}

} // namespace

const QStringList NotificationSettings::CHANNELS = channel_accounts();

NotificationSettings::NotificationSettings(AppState& state, QObject* parent)
    : QObject(parent)
    , state_(state) {
    load();
    connect(&state_, &AppState::session_changed, this, [this] {
        load();
        Q_EMIT changed();
    });
}

std::optional<QString> NotificationSettings::key(const QString& name) const {
    const std::optional<QString> scope = state_.scope_key();
    // Without a scope there is no key: load() then falls back to its defaults and store() writes
    // nothing.
    if (!scope) {
        return std::nullopt;
    }
    return QStringLiteral("notifications/") + name + QLatin1Char('/') + *scope;
}

void NotificationSettings::load() {
    QSettings settings;
    const auto read = [&](const QString& name, bool fallback) {
        const std::optional<QString> at = key(name);
        return at ? settings.value(*at, fallback).toBool() : fallback;
    };
    push_ = read(PUSH, true);
    sound_ = read(SOUND, true);
    do_not_disturb_ = read(DO_NOT_DISTURB, false);
    // Cleared first, so that no value of the previous session survives the reload.
    channels_.clear();
    for (const QString& channel : CHANNELS) {
        channels_.insert(channel, read(channel_name(channel), true));
    }
}

void NotificationSettings::store(const QString& name, bool on) {
    if (const std::optional<QString> at = key(name)) {
        QSettings().setValue(*at, on);
    }
    // Emitted even when nothing was written, since the switch in memory has changed all the same.
    Q_EMIT changed();
}

bool NotificationSettings::channel_enabled(const QString& channel) const {
    return channels_.value(channel_switch(channel), true);
}

void NotificationSettings::set_push(bool on) {
    if (push_ != on) {
        push_ = on;
        store(PUSH, on);
    }
}

void NotificationSettings::set_sound(bool on) {
    if (sound_ != on) {
        sound_ = on;
        store(SOUND, on);
    }
}

void NotificationSettings::set_do_not_disturb(bool on) {
    if (do_not_disturb_ != on) {
        do_not_disturb_ = on;
        store(DO_NOT_DISTURB, on);
    }
}

void NotificationSettings::set_channel_enabled(const QString& channel, bool on) {
    const QString name = channel_switch(channel);
    const auto it = channels_.find(name);
    // An unknown channel or an unchanged value ends here, without a write or a signal.
    if (it == channels_.end() || it.value() == on) {
        return;
    }
    it.value() = on;
    store(channel_name(name), on);
}
