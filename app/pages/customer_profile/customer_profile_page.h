#pragma once

// The visitor's profile. For now its title and the visitor it was given.

#include <QJsonObject>
#include <QWidget>

class CustomerProfilePage : public QWidget {
    Q_OBJECT
public:
    explicit CustomerProfilePage(QWidget* parent = nullptr);

    void set_visitor(const QJsonObject& visitor);
    const QJsonObject& visitor() const { return visitor_; }

Q_SIGNALS:
    void back_requested();
    void message_requested();

private:
    QJsonObject visitor_;
};
