#pragma once

// The open conversation as a support ticket. For now its title and the
// conversation it was given.

#include <QJsonObject>
#include <QWidget>

class MobileApiClient;

class TicketPage : public QWidget {
    Q_OBJECT
public:
    explicit TicketPage(MobileApiClient& api, QWidget* parent = nullptr);

    void set_conversation(const QJsonObject& conversation);
    const QJsonObject& conversation() const { return conversation_; }

Q_SIGNALS:
    void back_requested();
    void auth_failed(const QString& message);

private:
    MobileApiClient& api_;
    QJsonObject conversation_;
};
