#pragma once

// The open conversation as a support ticket: its status badge and
// assignee, with buttons to assign it and to close or reopen it on the
// server. In demo mode the rest of the page is the fixed sample ticket;
// against a server it shows what the conversation's record carries, and
// "—" or nothing where the record has no such value. The page follows the
// conversation's record, and its changes go to the conversation.

#include "app/data/demo/sample_values.h"
#include "app/requests/server_request.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

class ActionButton;
class Avatar;
class Badge;
class Card;
class ChannelBadge;
class OpenConversation;
class PageHeader;
class QHBoxLayout;
class QLabel;

class TicketPage : public QWidget {
    Q_OBJECT
public:
    explicit TicketPage(OpenConversation& conversation, QWidget* parent = nullptr);

    void open_assign_menu();
    void open_status_menu();
    void assign(qint64 user_id, const QString& display_name);
    void set_status(const QString& status);

Q_SIGNALS:
    void back_requested();

private:
    FailureRoute failure_route();
    QWidget* build_status_card();
    QWidget* build_people_row();
    QWidget* build_sla_card();
    QWidget* build_issue_card();
    QWidget* build_customer_card();
    QWidget* build_channel_card();
    QWidget* build_actions_card();

    // Draws what the conversation's record says.
    void render();
    void refresh_badge();
    void show_edit_notice();
    void show_record();
    void replace_channel_badge(ChannelBadge*& badge, QHBoxLayout* row, int index,
                               const QString& channel);

    OpenConversation& conversation_;
    // Demo mode's sample ticket: the page then follows only the record's
    // status and assignee.
    const std::optional<SampleTicket> sample_;
    // What the page is built with: the sample, or empty texts that the
    // record then fills.
    const SampleTicket built_with_;
    ServerRequest members_request_;
    ServerRequest assign_request_;
    ServerRequest status_request_;

    QString status_ = QStringLiteral("open");
    QList<QJsonObject> members_;
    bool members_loaded_once_ = false;

    PageHeader* header_ = nullptr;
    Badge* status_badge_ = nullptr;
    Badge* urgency_badge_ = nullptr;
    QLabel* created_label_ = nullptr;
    Avatar* assignee_avatar_ = nullptr;
    QLabel* assignee_label_ = nullptr;
    QLabel* inbox_label_ = nullptr;
    Card* sla_card_ = nullptr;
    Card* issue_card_ = nullptr;
    Avatar* customer_avatar_ = nullptr;
    QLabel* customer_name_ = nullptr;
    Badge* vip_badge_ = nullptr;
    QLabel* customer_phone_ = nullptr;
    QLabel* customer_email_ = nullptr;
    QLabel* customer_since_ = nullptr;
    QHBoxLayout* customer_row_ = nullptr;
    ChannelBadge* customer_channel_ = nullptr;
    QHBoxLayout* channel_row_ = nullptr;
    ChannelBadge* channel_badge_ = nullptr;
    QLabel* channel_name_ = nullptr;
    QLabel* channel_reference_ = nullptr;
    QLabel* channel_time_ = nullptr;
    ActionButton* assign_button_ = nullptr;
};
