#pragma once

// The short chime for new unread messages (assets/notification.wav, made by
// scripts/make_notification_sound.py). Under load a sound per message is a
// nuisance, so a conversation sounds at most once every QUIET_MS. The clock
// is replaceable so that the quiet time can be driven without waiting.

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <functional>

class QSoundEffect;

class NotificationSound : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 QUIET_MS = 5000;

    explicit NotificationSound(QObject* parent = nullptr);
    ~NotificationSound() override;

    // Plays once for new messages of these conversations (0 stands for
    // messages whose conversation is not known), unless each of them
    // sounded within the last QUIET_MS. Returns whether it played.
    bool play_for(const QList<qint64>& conversations);

    // Milliseconds of a monotonic clock.
    void set_clock(std::function<qint64()> now_ms);

    QSoundEffect* effect() const { return effect_; }

Q_SIGNALS:
    // The chime was started.
    void played();

private:
    QSoundEffect* effect_ = nullptr;
    QElapsedTimer clock_;
    std::function<qint64()> now_ms_;
    // When each conversation last sounded; entries older than QUIET_MS go.
    QHash<qint64, qint64> last_sound_;
};
