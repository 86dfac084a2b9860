#pragma once

// What the chat page's header buttons and quick replies do: the more menu,
// closing and reopening, assigning, the priority, and putting a quick or
// canned reply into the composer. Every reply is read with the fallbacks the
// service's older replies need, lands only in the opening it was asked for,
// and each button is held only while its own request runs.

#include "app/requests/server_request.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

class AIAssistant;
class ChatPage;
class MobileApiClient;
class QMenu;
class QPushButton;

class ConversationActions : public QObject {
    Q_OBJECT
public:
    ConversationActions(MobileApiClient& api, ChatPage& page, AIAssistant& assistant);

    void open_more_menu();
    // Closes an open conversation, reopens a closed one.
    void toggle_status();
    // Loads the members first when none have arrived yet, then opens.
    void open_assign_menu();
    void choose_member(qint64 user_id, const QString& display_name);
    void open_priority_menu();
    void choose_priority(const QString& value);
    void open_canned_menu();

private:
    void build_quick_replies();
    void show_assign_menu();
    void apply_status(const QJsonObject& reply, const QString& requested);
    void apply_assignee(const QJsonObject& reply, qint64 user_id, const QString& display_name);
    void apply_priority(const QJsonObject& reply, const QString& requested);
    // Runs `call` for the open conversation with `button` held until it ends.
    template <typename Call, typename OnReply>
    void run(ServerRequest& request, QPushButton* button, Call call, OnReply on_reply);
    QMenu* new_menu(const QString& name);

    MobileApiClient& api_;
    ChatPage& page_;
    AIAssistant& assistant_;
    ServerRequest status_request_;
    ServerRequest assign_request_;
    ServerRequest priority_request_;
    // The assign button was pressed before any members had arrived.
    bool assign_menu_waiting_ = false;
};
