#include "app/notifications/unread_reconciler.h"

#include "app/api/mobile_api_client.h"
#include "app/notifications/new_message_alerts.h"
#include "app/readers/json_values.h"
#include "app/state/app_state.h"

#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

namespace {

int clamp_to_int(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

UnreadReconciler::UnreadReconciler(MobileApiClient& api, AppState& state, NewMessageAlerts* alerts,
                                   bool sync_enabled, const AppConfig& config,
                                   std::function<bool()> shown, QObject* parent)
    : QObject(parent)
    , api_(api)
    , state_(state)
    , alerts_(alerts)
    , config_(config)
    , shown_(std::move(shown))
    , sync_enabled_(sync_enabled)
    , badge_(this, FailureRoute{QStringLiteral("MainWindow"),
                                [this](const QString& message) {
                                    Q_EMIT connection_seen(false);
                                    Q_EMIT session_expired(message);
                                },
                                [this](const QString&) { Q_EMIT connection_seen(false); },
                                QStringLiteral("API reconciliation failed:"), true})
    , previous_unread_(state.total_unread()) {
    // Every new total, from a reconciliation or from a page that read one
    // (the dashboard), reaches the tray the same way.
    connect(&state_, &AppState::unread_changed, this, &UnreadReconciler::unread_changed);
    connect(&state_, &AppState::session_changed, this, [this] {
        // A new session's total is where growth is counted from, not growth.
        previous_unread_ = state_.total_unread();
    });

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("badgeTimer"));
    timer_->setInterval(sync_enabled_ ? BADGE_RECONCILE_MS : config_.badge_poll_ms);
    connect(timer_, &QTimer::timeout, this, [this] { reconcile(false); });
    timer_->start();
    QTimer::singleShot(config_.first_reconcile_delay_ms, this, [this] { reconcile(true); });
}

void UnreadReconciler::set_sync_enabled(bool enabled) {
    sync_enabled_ = enabled;
    timer_->setInterval(enabled ? BADGE_RECONCILE_MS : config_.badge_poll_ms);
    if (!enabled) {
        QTimer::singleShot(0, this, [this] { reconcile(true); });
    }
}

void UnreadReconciler::handle_sync_messages(const QJsonArray& messages) {
    Q_EMIT connection_seen(true);
    for (const QJsonValue& item : messages) {
        if (item.isObject()) {
            pending_messages_ << item.toObject();
            unannounced_ << item.toObject();
        }
    }
    bound_unannounced();
    refresh_pending_ = true;
    reconcile(true);
}

void UnreadReconciler::refresh_after_restore() {
    reconcile(true);
    hand_on_refresh();
}

void UnreadReconciler::reconcile(bool force) {
    // Minimised still counts as shown here; only a window not shown at all skips ticks.
    if (!force && !sync_enabled_ && !shown_()) {
        return;
    }
    MobileApiClient* api = &api_;
    const bool started = badge_.start([api] { return api->badge(); },
                                      [this](const QJsonObject& reply) { apply(reply); },
                                      {.finished = [this] { reconciled(); }});
    if (started) {
        // What the server counts in its reply; later arrivals wait for the next.
        accounted_ = std::exchange(unannounced_, {});
    } else if (force) {
        follow_up_pending_ = true;
    }
}

void UnreadReconciler::apply(const QJsonObject& reply) {
    const QJsonValue ok = reply.value(QStringLiteral("ok"));
    if (is_json_false(ok) || !reply.contains(QStringLiteral("unread"))) {
        Q_EMIT connection_seen(false);
        return;
    }
    Q_EMIT connection_seen(true);
    qint64 value = 0;
    try {
        value = strict_int(reply.value(QStringLiteral("unread")));
    } catch (const ReplyValueError&) {
        return;
    }
    announcing_ = &accounted_;
    state_.set_unread(clamp_to_int(value));
    announcing_ = nullptr;
    accounted_.clear();
}

void UnreadReconciler::reconciled() {
    // A reply that gave no total leaves its messages to the next one.
    unannounced_ = std::exchange(accounted_, {}) + unannounced_;
    bound_unannounced();
    if (follow_up_pending_) {
        // Forced calls that met a running request fold into this one follow-up;
        // a pending refresh waits for it.
        follow_up_pending_ = false;
        QTimer::singleShot(0, this, [this] { reconcile(false); });
        return;
    }
    if (refresh_pending_) {
        refresh_pending_ = false;
        hand_on_refresh();
    }
}

void UnreadReconciler::unread_changed(int unread) {
    const int added = std::max(0, unread - previous_unread_);
    previous_unread_ = unread;
    if (added > 0 && alerts_) {
        alerts_->announce(added, unread, announcing_ ? *announcing_ : QList<QJsonObject>());
    }
}

void UnreadReconciler::bound_unannounced() {
    // A balloon names the newest; older ones would only add to its count.
    if (unannounced_.size() > MAX_UNANNOUNCED) {
        unannounced_.remove(0, unannounced_.size() - MAX_UNANNOUNCED);
    }
}

void UnreadReconciler::hand_on_refresh() {
    Q_EMIT refresh_due(std::exchange(pending_messages_, {}));
}
