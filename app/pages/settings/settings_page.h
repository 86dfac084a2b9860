#pragma once

// The account settings. For now only its title.

#include <QWidget>

class AppState;
class MobileApiClient;

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(MobileApiClient& api, AppState& state, QWidget* parent = nullptr);

Q_SIGNALS:
    void auth_failed(const QString& message);

private:
    MobileApiClient& api_;
    AppState& state_;
};
