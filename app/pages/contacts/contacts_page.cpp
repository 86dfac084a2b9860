#include "app/pages/contacts/contacts_page.h"

#include "app/pages/placeholder_layout.h"

ContactsPage::ContactsPage(QWidget* parent)
    : QWidget(parent) {
    add_placeholder_title(this, QStringLiteral("مخاطبین"));
}
