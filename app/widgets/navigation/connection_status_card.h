#pragma once

// The coloured card that tells whether the client can reach the server.

#include <QFrame>

class QLabel;

class ConnectionStatusCard : public QFrame {
    Q_OBJECT
public:
    explicit ConnectionStatusCard(bool connected = true, QWidget* parent = nullptr);

    void set_connected(bool connected);
    bool is_connected() const { return connected_; }

private:
    bool connected_ = true;
    QLabel* status_label_ = nullptr;
};
