/*
 * Decides whether newly arrived messages ring the chime, show a balloon, or both. announce keeps
 * visitors' messages from enabled channels, pairs each with its inbox row, then plays the sound
 * and passes the rest to show_balloon. That step drops the conversation on screen and picks the
 * balloon's form by how many conversations remain. When the growth came with no visitor message at
 * all, a plain count is announced instead.
 */
#include "app/notifications/new_message_alerts.h"

#include "app/models/message_record.h"
#include "app/notifications/desktop_notifier.h"
#include "app/notifications/notification_settings.h"
#include "app/notifications/notification_sound.h"
#include "app/readers/json_values.h"
#include "app/utils/plain_text.h"

namespace {

const QString VISITOR = QStringLiteral("بازدیدکننده");

QString field(const QJsonObject& record, const char* name) {
    return text_or(record.value(QLatin1String(name)));
}

// The message's own word first, then the inbox row's.
QString told(const QJsonObject& message, const QJsonObject& row, const char* name) {
    const QString own = field(message, name);
    return own.isEmpty() ? field(row, name) : own;
}

// What a click opens: the inbox's record, else what the message says of its
// conversation.
QJsonObject conversation_record(qint64 id, const QJsonObject& message, const QJsonObject& row) {
    if (!row.isEmpty()) {
        return row;
    }
    // The inbox has no row for this conversation, so a small record is made from the id and
    // whichever of the two fields the message fills in.
    QJsonObject record{{QStringLiteral("id"), id}};
    for (const char* name : {"visitor_name", "channel"}) {
        const QString value = field(message, name);
        if (!value.isEmpty()) {
            record.insert(QLatin1String(name), value);
        }
    }
    return record;
}

} // namespace

NewMessageAlerts::NewMessageAlerts(NotificationSettings& settings, DesktopNotifier* notifier,
                                   NotificationSound* sound, Surroundings surroundings,
                                   QObject* parent)
    : QObject(parent)
    , settings_(settings)
    , notifier_(notifier)
    , sound_(sound)
    , surroundings_(std::move(surroundings)) {
    if (notifier != nullptr) {
        // Clicks are passed straight on as open_requested, carrying the same conversation record.
        connect(notifier, &DesktopNotifier::balloon_clicked, this,
                &NewMessageAlerts::open_requested);
    }
}

QList<qint64> NewMessageAlerts::conversations_of(const QList<Arrival>& arrivals) {
    QList<qint64> conversations;
    for (const Arrival& arrival : arrivals) {
        // Keeps the first appearance of each id: arrivals from 4, 9, 4 give 4, 9.
        if (!conversations.contains(arrival.conversation)) {
            conversations.append(arrival.conversation);
        }
    }
    return conversations;
}

void NewMessageAlerts::announce(int added, int total, const QList<QJsonObject>& messages) {
    if (added <= 0) {
        return;
    }
    QList<Arrival> arrivals;
    // Tells two kinds of empty arrivals apart: no visitor message came at all, which still gets a
    // counting balloon, or all of them were filtered out, which must stay silent.
    bool from_visitors = false;
    for (const QJsonObject& message : messages) {
        if (sender_kind(message) != SenderKind::Visitor) {
            continue;
        }
        from_visitors = true;
        Arrival arrival{safe_int(message.value(QLatin1String("conversation_id"))), message, {}};
        // Without a conversation id there is no row to look up; the row stays empty and the
        // channel is read from the message alone.
        if (arrival.conversation != 0 && surroundings_.inbox_row) {
            arrival.row = surroundings_.inbox_row(arrival.conversation);
        }
        if (settings_.channel_enabled(told(message, arrival.row, "channel"))) {
            arrivals.append(arrival);
        }
    }
    if (from_visitors && arrivals.isEmpty()) {
        return; // every one of them from a channel that is switched off
    }

    // The sound is settled before the on-screen conversation is removed, so that conversation
    // loses its balloon but can still chime.
    if (sound_ && settings_.sound_due()) {
        const QList<qint64> conversations = conversations_of(arrivals);
        // With no arrivals, as when the messages list is empty, a single 0 stands for the unknown
        // conversation so the sound is still requested.
        sound_->play_for(conversations.isEmpty() ? QList<qint64>{0} : conversations);
    }
    if (notifier_ && settings_.balloons_due()) {
        show_balloon(added, total, std::move(arrivals), from_visitors);
    }
}

void NewMessageAlerts::show_balloon(int added, int total, QList<Arrival> arrivals,
                                    bool from_visitors) {
    // The operator is reading that conversation already.
    const qint64 on_screen =
        surroundings_.conversation_on_screen ? surroundings_.conversation_on_screen() : 0;
    if (on_screen != 0) {
        // on_screen is not 0 here, so arrivals without a conversation id are kept. The list is
        // this function's own copy, and removing from it affects nothing else.
        arrivals.removeIf([on_screen](const Arrival& a) { return a.conversation == on_screen; });
        if (from_visitors && arrivals.isEmpty()) {
            return;
        }
    }
    const QList<qint64> conversations = conversations_of(arrivals);
    // Arrivals without an id share the entry 0, which counts as one conversation: ids 4, 0, 0 are
    // announced as two.
    if (conversations.size() > 1) {
        notifier_->show_balloon(
            DesktopNotifier::conversations_balloon(static_cast<int>(conversations.size()), total));
        return;
    }
    if (conversations.size() == 1 && conversations.first() != 0) {
        // Arrivals keep the order of the messages given to announce, so the preview relies on the
        // newest one coming last there.
        const Arrival& newest = arrivals.last();
        const QString name = plain_text_content(told(newest.message, newest.row, "visitor_name"));
        notifier_->show_balloon(DesktopNotifier::conversation_balloon(
            name.isEmpty() ? VISITOR : name, message_copy_text(newest.message), added, total,
            conversation_record(newest.conversation, newest.message, newest.row)));
        return;
    }
    // Reached when no visitor message came with the growth, or when those left carry no
    // conversation id; the click then opens the inbox.
    notifier_->new_messages(added, total);
}
