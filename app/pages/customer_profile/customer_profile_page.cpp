#include "app/pages/customer_profile/customer_profile_page.h"

#include "app/pages/placeholder_layout.h"

CustomerProfilePage::CustomerProfilePage(QWidget* parent)
    : QWidget(parent) {
    add_placeholder_title(this, QStringLiteral("پروفایل مشتری"));
}

void CustomerProfilePage::set_visitor(const QJsonObject& visitor) {
    visitor_ = visitor;
}
