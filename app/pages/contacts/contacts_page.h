#pragma once

// The contacts list. For now only its title.

#include <QWidget>

class ContactsPage : public QWidget {
    Q_OBJECT
public:
    explicit ContactsPage(QWidget* parent = nullptr);
};
