#pragma once

// The reports dashboard. For now only its title.

#include <QWidget>

class AppState;
class MobileApiClient;

class DashboardPage : public QWidget {
    Q_OBJECT
public:
    DashboardPage(MobileApiClient& api, AppState& state, QWidget* parent = nullptr);

    void refresh();

Q_SIGNALS:
    void auth_failed(const QString& message);

private:
    MobileApiClient& api_;
    AppState& state_;
};
