#pragma once

// One conversation: the header with the visitor and the conversation's
// state, the painted timeline, the typing line, the quick replies, the
// composer and, on demand, the AI assistant panel. The page loads the
// messages when a conversation opens, polls for newer ones while it is
// shown, pages back through older ones when the operator scrolls to the top,
// and sends what the operator writes; a send that got no answer counts as
// sent when the messages asked for right after it show it stored. Every
// result is applied only to the opening it was asked for.

#include "app/config.h"
#include "app/requests/server_request.h"

#include <QJsonObject>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <optional>

class AppState;
class ChatHeader;
class LoadingBar;
class MessageComposer;
class MessageModel;
class MessageView;
class MobileApiClient;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class ChatPage : public QWidget {
    Q_OBJECT
public:
    ChatPage(MobileApiClient& api, AppState& state, QWidget* parent = nullptr);
    ~ChatPage() override;

    void open_conversation(const QJsonObject& conversation);
    // Messages newer than the last one shown, when a conversation is open,
    // the page is shown and no messages request is running.
    void poll();
    qint64 conversation_id() const { return conversation_id_; }
    const QJsonObject& conversation() const { return conversation_; }

    // Cursors and state of the open conversation.
    qint64 last_id() const { return last_id_; }
    qint64 first_id() const { return first_id_; }
    bool has_more() const { return has_more_; }
    bool loading_messages() const { return messages_.busy(); }
    bool sending() const { return send_.busy(); }

    // For the page's other parts (actions, attachments, assistant):
    // Which opening a request started in; results check still_open.
    quint64 opening() const { return opening_; }
    bool still_open(quint64 opening) const { return opening == opening_; }
    // Appends to the timeline unless a message with that id is shown already.
    bool append_message(const QJsonObject& message);
    void raise_last_id(qint64 id);
    void scroll_to_bottom();
    void redraw_header();
    // Takes the changed fields into the conversation record and redraws.
    void update_conversation(const QJsonObject& changes);
    void show_failure(const QString& text);
    // Team members for assignment and the assignee's name.
    const QList<QJsonObject>& members() const { return members_; }
    bool members_loaded_once() const { return members_loaded_once_; }
    void load_members();
    const QList<QJsonObject>& canned() const { return canned_; }

    ChatHeader* header() const { return header_; }
    MessageComposer* composer() const { return composer_; }
    MessageModel* messages() const { return model_; }
    // Where the quick-reply chips go, and where the assistant panel sits
    // beside the conversation (hidden until it has one).
    QHBoxLayout* quick_reply_row() const { return quick_replies_; }
    QVBoxLayout* assistant_host() const { return assistant_; }

Q_SIGNALS:
    void back_requested();
    void profile_requested(const QJsonObject& visitor);
    void ticket_requested(const QJsonObject& conversation);
    void auth_failed(const QString& message);
    // After the header and the timeline were reset for a new opening.
    void conversation_opened(qint64 conversation_id);
    // A members reply has been taken (or the demo members).
    void members_changed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    // `changes_at_ask` is `local_changes_` when the reply was asked for.
    void apply_messages(const QJsonObject& reply, bool initial, quint64 changes_at_ask);
    void apply_history(const QJsonObject& reply);
    void advance_cursors(const QList<QJsonObject>& messages);
    void load_supporting_data();
    void apply_members(const QJsonObject& reply);
    void scrolled(int value);
    void load_history();
    void send(const QString& text, const QString& message_type);
    // What a send brought back: the send's reply, or for a send that got no
    // answer, the conversation's newer messages asked for right after it.
    // `failure` is set unless the send went through or those messages show
    // it stored (as `stored_id`).
    struct SendOutcome {
        QJsonObject reply;
        std::optional<QJsonObject> newer;
        std::exception_ptr failure;
        qint64 stored_id = 0;
    };
    // On a pool thread.
    static SendOutcome send_message(MobileApiClient* api, qint64 conversation_id,
                                    const QString& text, const QString& message_type,
                                    qint64 known_id);
    void sent(const SendOutcome& outcome, quint64 opening, quint64 changes_at_send);
    FailureRoute route();
    ServerRequest::Options messages_options(quint64 opening);

    MobileApiClient& api_;
    AppState& state_;
    const AppConfig& config_;

    QJsonObject conversation_;
    qint64 conversation_id_ = 0;
    quint64 opening_ = 0;
    qint64 last_id_ = 0;
    // Counts the changes actions made to the conversation record, so a poll
    // asked before one cannot put the old state back.
    quint64 local_changes_ = 0;
    qint64 first_id_ = 0;
    bool has_more_ = false;
    QList<QJsonObject> members_;
    bool members_loaded_once_ = false;
    QList<QJsonObject> canned_;
    QTimer poll_timer_;

    ServerRequest messages_;
    ServerRequest send_;
    ServerRequest members_request_;
    ServerRequest canned_request_;

    ChatHeader* header_ = nullptr;
    LoadingBar* loading_bar_ = nullptr;
    MessageModel* model_ = nullptr;
    MessageView* timeline_ = nullptr;
    QLabel* typing_ = nullptr;
    QHBoxLayout* quick_replies_ = nullptr;
    QVBoxLayout* assistant_ = nullptr;
    MessageComposer* composer_ = nullptr;
};
