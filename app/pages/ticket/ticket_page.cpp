#include "app/pages/ticket/ticket_page.h"

#include "app/pages/placeholder_layout.h"

TicketPage::TicketPage(MobileApiClient& api, QWidget* parent)
    : QWidget(parent)
    , api_(api) {
    add_placeholder_title(this, QStringLiteral("تیکت #1723"));
}

void TicketPage::set_conversation(const QJsonObject& conversation) {
    conversation_ = conversation;
}
