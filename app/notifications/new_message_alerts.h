#pragma once

// What the operator sees and hears of new unread messages, as their
// notification settings allow: a balloon that names the visitor and
// previews the text when the messages come from one conversation, counts
// the conversations when they come from several, and otherwise counts the
// messages; and the chime. The unread reconciler says when the total has
// grown and which sync messages came with that growth.
//
// Only visitors' messages count; a conversation whose channel is switched
// off gives neither balloon nor sound, and one on screen in a focused
// window gives no balloon. Do not disturb silences both.

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class DesktopNotifier;
class NotificationSettings;
class NotificationSound;

class NewMessageAlerts : public QObject {
    Q_OBJECT
public:
    // What the window around the alerts knows.
    struct Surroundings {
        // The conversation on screen in a focused window; 0 when there is none.
        std::function<qint64()> conversation_on_screen;
        // The inbox's record of a conversation; empty when it lists none.
        std::function<QJsonObject(qint64)> inbox_row;
    };

    // `notifier` and `sound` may be null: no tray, no audio.
    NewMessageAlerts(NotificationSettings& settings, DesktopNotifier* notifier,
                     NotificationSound* sound, Surroundings surroundings,
                     QObject* parent = nullptr);

    // The total grew by `added` to `total`; `messages` are the sync messages
    // that came with the growth (none when a timer found it).
    void announce(int added, int total, const QList<QJsonObject>& messages);

Q_SIGNALS:
    // A balloon was clicked: open this conversation, or the inbox when empty.
    void open_requested(const QJsonObject& conversation);

private:
    struct Arrival {
        qint64 conversation = 0;
        QJsonObject message;
        QJsonObject row;
    };

    // In order of arrival; 0 for messages without one.
    static QList<qint64> conversations_of(const QList<Arrival>& arrivals);
    void show_balloon(int added, int total, QList<Arrival> arrivals, bool from_visitors);

    NotificationSettings& settings_;
    QPointer<DesktopNotifier> notifier_;
    QPointer<NotificationSound> sound_;
    const Surroundings surroundings_;
};
