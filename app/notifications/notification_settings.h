#pragma once

// The operator's notification switches: balloons, the sound, do not disturb
// and one switch per connected channel. Kept per workspace and user in the
// settings store under notifications/<switch>/<workspace>/<user>, so they
// survive a restart and every operator of a machine has their own; a new
// session reads its own. Without a session (no ids) they hold for the run
// only. GUI thread only.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class AppState;

class NotificationSettings : public QObject {
    Q_OBJECT
public:
    // The channels with a switch of their own, as the settings page lists them.
    static const QStringList CHANNELS;

    explicit NotificationSettings(AppState& state, QObject* parent = nullptr);

    bool push() const { return push_; }
    bool sound() const { return sound_; }
    bool do_not_disturb() const { return do_not_disturb_; }
    // A conversation channel's switch; a channel without one (unknown, or
    // not given) is never silenced. Telegram accounts go with Telegram.
    bool channel_enabled(const QString& channel) const;

    // What the switches come to now: do not disturb silences both.
    bool balloons_due() const { return push_ && !do_not_disturb_; }
    bool sound_due() const { return sound_ && !do_not_disturb_; }

    void set_push(bool on);
    void set_sound(bool on);
    void set_do_not_disturb(bool on);
    // Ignored for a channel outside CHANNELS.
    void set_channel_enabled(const QString& channel, bool on);

Q_SIGNALS:
    // After any switch changed, also when a new session brought its own.
    void changed();

private:
    void load();
    void store(const QString& name, bool on);
    std::optional<QString> key(const QString& name) const;

    AppState& state_;
    bool push_ = true;
    bool sound_ = true;
    bool do_not_disturb_ = false;
    QHash<QString, bool> channels_;
};
