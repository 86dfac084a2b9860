/*
 * Plays one chime for a batch of conversations when at least one of them has been quiet for
 * QUIET_MS, and then restarts the quiet time of the whole batch.
 */
#include "app/notifications/notification_sound.h"

#include "app/config.h"

#include <QElapsedTimer>
#include <QSoundEffect>
#include <QUrl>

NotificationSound::NotificationSound(QObject* parent)
    : QObject(parent)
    , effect_(new QSoundEffect(this)) {
    clock_.start();
    now_ms_ = [this] { return clock_.elapsed(); };
    effect_->setObjectName(QStringLiteral("notificationSound"));
    effect_->setSource(QUrl::fromLocalFile(asset_path(QStringLiteral("notification.wav"))));
}

NotificationSound::~NotificationSound() = default;

void NotificationSound::set_clock(std::function<qint64()> now_ms) {
    now_ms_ = std::move(now_ms);
}

bool NotificationSound::play_for(const QList<qint64>& conversations) {
    const qint64 now = now_ms_();
    for (auto it = last_sound_.begin(); it != last_sound_.end();) {
        // After this pass, being in the map means having sounded too recently. An empty batch is
        // never due.
        it = now - it.value() >= QUIET_MS ? last_sound_.erase(it) : std::next(it);
    }
    bool due = false;
    for (const qint64 conversation : conversations) {
        due = due || !last_sound_.contains(conversation);
    }
    if (!due) {
        return false;
    }
    // Conversations still in their quiet time are restamped too: if 7 sounded at 0 and the batch
    // {7, 9} plays at 3000, then 7 alone stays silent at 6000.
    for (const qint64 conversation : conversations) {
        last_sound_.insert(conversation, now);
    }
    // Before it has loaded, the effect plays as soon as it has.
    effect_->play();
    Q_EMIT played();
    return true;
}
