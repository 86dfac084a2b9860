#pragma once

// One conversation. For now it keeps which conversation is open and polls
// the server for its messages; the timeline comes with the page's own work.

#include "app/pages/common/page_request.h"

#include <QJsonObject>
#include <QWidget>

class AppState;
class MobileApiClient;
class QLabel;

class ChatPage : public QWidget {
    Q_OBJECT
public:
    ChatPage(MobileApiClient& api, AppState& state, QWidget* parent = nullptr);

    void open_conversation(const QJsonObject& conversation);
    // Fetches messages of the open conversation; nothing without one.
    void poll();
    qint64 conversation_id() const { return conversation_id_; }
    const QJsonObject& conversation() const { return conversation_; }

Q_SIGNALS:
    void back_requested();
    void profile_requested(const QJsonObject& visitor);
    void ticket_requested(const QJsonObject& conversation);
    void auth_failed(const QString& message);

private:
    MobileApiClient& api_;
    AppState& state_;
    QJsonObject conversation_;
    qint64 conversation_id_ = 0;
    PageRequest messages_request_;
};
