#pragma once

// The open conversation on screen: the header with the visitor and the
// conversation's state, the painted timeline, the typing line, the quick
// replies, the composer and, on demand, the AI assistant panel. The page
// shows what its conversation holds and hands the operator's requests to
// it; loading, paging back and sending belong to the conversation. While
// the page is shown, the conversation polls every `message_poll_ms`. Ctrl+F
// (with any keyboard layout) searches the conversation in a bar over the
// timeline. Files and pictures dropped on the page are uploaded.

#include <QJsonObject>
#include <QTimer>
#include <QWidget>

class AttachmentUpload;
class ChatHeader;
class ConversationSearch;
class LoadingBar;
class MessageComposer;
class MessageView;
class OpenConversation;
class QLabel;

class ChatPage : public QWidget {
    Q_OBJECT
public:
    explicit ChatPage(OpenConversation& conversation, QWidget* parent = nullptr);
    ~ChatPage() override;

    OpenConversation& conversation() const { return conversation_; }
    ConversationSearch& search() const { return *search_; }
    // Messages newer than the last one shown, while the page is shown.
    void poll();

Q_SIGNALS:
    void back_requested();
    void profile_requested(const QJsonObject& visitor);
    void ticket_requested(const QJsonObject& conversation);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void bind();
    void redraw_header();
    void show_date();
    void show_draft();
    void show_typing(const QString& text);
    void show_failure(const QString& text);
    void send(const QString& text, const QString& message_type);

    OpenConversation& conversation_;
    QTimer poll_timer_;
    ChatHeader* header_ = nullptr;
    LoadingBar* loading_bar_ = nullptr;
    MessageView* timeline_ = nullptr;
    QLabel* typing_ = nullptr;
    MessageComposer* composer_ = nullptr;
    ConversationSearch* search_ = nullptr;
    AttachmentUpload* upload_ = nullptr;
};
