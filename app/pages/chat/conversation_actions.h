#pragma once

// What the chat page's header buttons and quick replies do: the more menu,
// closing and reopening, assigning, the priority, and putting a quick or
// canned reply into the composer. The conversation asks the server and takes
// the replies; each button is held only while its own request runs.

#include "app/requests/server_request.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

class AIAssistant;
class ChatHeader;
class MessageComposer;
class OpenConversation;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QWidget;

class ConversationActions : public QObject {
    Q_OBJECT
public:
    // The quick-reply chips go into `quick_replies`; menus open over `page`.
    ConversationActions(OpenConversation& conversation, ChatHeader& header,
                        MessageComposer& composer, QHBoxLayout& quick_replies,
                        AIAssistant& assistant, QWidget* page);

    void open_more_menu();
    // Closes an open conversation, reopens a closed one.
    void toggle_status();
    // Loads the members first when none have arrived yet, then opens.
    void open_assign_menu();
    // "Assign to me" (the conversation's operator) leads the menu, and
    // "unassign" follows while someone is assigned.
    void choose_member(qint64 user_id, const QString& display_name);
    void unassign();
    void open_priority_menu();
    void choose_priority(const QString& value);
    void open_canned_menu();

Q_SIGNALS:
    void profile_requested(const QJsonObject& visitor);
    void ticket_requested(const QJsonObject& conversation);

private:
    void build_quick_replies(QHBoxLayout& row);
    void show_assign_menu();
    void assign(qint64 user_id, const QString& display_name);
    // Holds `button` while the request that `start` began runs.
    void hold(QPushButton* button, const std::function<bool(std::function<void()>)>& start);
    QMenu* new_menu(const QString& name);

    OpenConversation& conversation_;
    ChatHeader& header_;
    MessageComposer& composer_;
    AIAssistant& assistant_;
    QWidget* page_;
    ServerRequest status_request_;
    ServerRequest assign_request_;
    ServerRequest priority_request_;
    // The assign button was pressed before any members had arrived.
    bool assign_menu_waiting_ = false;
};
