#pragma once

// The chat page's header: the conversation's action buttons at the left,
// the visitor's identity and the conversation's state at the right, and the
// back button at the far right. It draws what the conversation's record
// says; the buttons' actions belong to the page's parts.

#include "app/config.h"

#include <QFrame>
#include <QJsonObject>

class ActionButton;
class Avatar;
class Badge;
class ChannelBadge;
class IconButton;
class QHBoxLayout;
class QLabel;

class ChatHeader : public QFrame {
    Q_OBJECT
public:
    explicit ChatHeader(const AppConfig& config = CONFIG, QWidget* parent = nullptr);

    void redraw(const QJsonObject& conversation, qint64 conversation_id);

    IconButton* more_button() const { return more_; }
    ActionButton* status_button() const { return status_button_; }
    ActionButton* assign_button() const { return assign_; }
    ActionButton* priority_button() const { return priority_; }

Q_SIGNALS:
    void back_clicked();
    void avatar_clicked();

private:
    IconButton* more_ = nullptr;
    ActionButton* status_button_ = nullptr;
    ActionButton* assign_ = nullptr;
    ActionButton* priority_ = nullptr;
    IconButton* back_ = nullptr;
    Avatar* avatar_ = nullptr;
    QLabel* name_ = nullptr;
    Badge* online_ = nullptr;
    QHBoxLayout* state_row_ = nullptr;
    ChannelBadge* channel_ = nullptr;
    QString channel_key_;
    Badge* reference_ = nullptr;
    Badge* status_ = nullptr;
    QLabel* assignee_ = nullptr;
};
