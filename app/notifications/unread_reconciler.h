#pragma once

// Keeps the unread total in step with the server's `badge` action: on a
// timer (every `badge_poll_ms`, or once a minute while sync brings live
// updates), shortly after it starts, and at once after live updates or a
// restore. Every new total, whoever read it, is measured against the last
// one and growth is announced once, with the live messages that the
// reconciliation accounted for (those that arrived before it was sent).
// Live updates wait for the reconciliation they caused; then `refresh_due`
// hands them on, so the window refreshes what it shows after the badge has
// moved.

#include "app/config.h"
#include "app/requests/server_request.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class AppState;
class MobileApiClient;
class NewMessageAlerts;
class QTimer;

class UnreadReconciler : public QObject {
    Q_OBJECT
public:
    // The interval while sync brings live updates.
    static constexpr int BADGE_RECONCILE_MS = 60000;

    // Live messages kept for an announcement while the server cannot be reached.
    static constexpr int MAX_UNANNOUNCED = 500;

    // `shown` says whether the figures are on screen; without sync, timer
    // ticks are skipped while they are not.
    // `alerts` may be null (nothing is announced).
    UnreadReconciler(MobileApiClient& api, AppState& state, NewMessageAlerts* alerts,
                     bool sync_enabled, const AppConfig& config, std::function<bool()> shown,
                     QObject* parent = nullptr);

    void set_sync_enabled(bool enabled);
    // New messages from sync; they count as a sign that the server is there.
    void handle_sync_messages(const QJsonArray& messages);
    // The window came back to the front: reconcile, and refresh at once.
    void refresh_after_restore();

Q_SIGNALS:
    // Whether the server answered the last reconciliation or sent updates.
    void connection_seen(bool connected);
    // The live messages since the last refresh (none after a restore).
    void refresh_due(const QList<QJsonObject>& messages);
    void session_expired(const QString& message);

private:
    void reconcile(bool force);
    void apply(const QJsonObject& reply);
    void reconciled();
    void unread_changed(int unread);
    void hand_on_refresh();
    void bound_unannounced();

    MobileApiClient& api_;
    AppState& state_;
    QPointer<NewMessageAlerts> alerts_;
    const AppConfig& config_;
    const std::function<bool()> shown_;
    bool sync_enabled_;
    ServerRequest badge_;
    QTimer* timer_ = nullptr;
    // The total last announced; the state's total whenever no change is on its way.
    int previous_unread_ = 0;
    bool follow_up_pending_ = false;
    bool refresh_pending_ = false;
    QList<QJsonObject> pending_messages_;
    // Live messages no reconciliation has accounted for yet, and those the
    // running one accounts for; a failed one hands its own back.
    QList<QJsonObject> unannounced_;
    QList<QJsonObject> accounted_;
    // Set while a reconciliation's total is applied: growth then comes with these.
    const QList<QJsonObject>* announcing_ = nullptr;
};
