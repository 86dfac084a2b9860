#pragma once

// The operator's account page. The profile card follows the session, the
// status card switches the operator between online and offline through the
// operator's status action, and the notification and channel switches are
// the operator's notification settings, the calendar row chooses the
// calendar of dates; the other rows are presentation rows that store and
// send nothing.

#include "app/config.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>
#include <utility>

class ActionButton;
class AppState;
class Avatar;
class CalendarSetting;
class NotificationSettings;
class OperatorStatus;
class QLabel;
class QMenu;
class SettingsRow;

class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(AppState& state, OperatorStatus& status, NotificationSettings& notifications,
                 const AppConfig& config = CONFIG, QWidget* parent = nullptr);

    // senior_agent → Senior Agent; empty → Senior Support Agent. In demo
    // mode the sample session's "Operator" reads as the Persian job title.
    static QString role_text(const QString& role, bool demo_mode);

    // Normalised "online" or "offline"; anything else is ignored. The
    // current status sends nothing.
    void choose_status(const QString& status);
    // "gregorian" or "jalali"; anything else is ignored.
    void choose_calendar(const QString& calendar);

private:
    QWidget* build_profile_card();
    QWidget* build_status_card();
    QWidget* build_workspace_card();
    QWidget* build_notifications_card();
    QWidget* build_channels_card();
    QWidget* build_additional_card();

    void refill_profile();
    void show_notification_settings();
    void refresh_status(const QString& status);
    QString current_status() const;
    void open_status_menu();
    void open_calendar_menu();
    // A right-to-left menu below `under` of (key, title) entries, the
    // current one marked; a pick calls `choose` with its key.
    void open_choice_menu(const QString& name, QWidget* under, const QString& current,
                          const QList<std::pair<QString, QString>>& entries,
                          void (SettingsPage::*choose)(const QString&));
    void show_calendar();

    AppState& state_;
    OperatorStatus& status_;
    NotificationSettings& notifications_;
    bool demo_mode_;

    Avatar* avatar_ = nullptr;
    QLabel* name_label_ = nullptr;
    QLabel* role_label_ = nullptr;
    QLabel* email_label_ = nullptr;
    ActionButton* status_button_ = nullptr;
    SettingsRow* push_row_ = nullptr;
    SettingsRow* sound_row_ = nullptr;
    SettingsRow* quiet_row_ = nullptr;
    QMap<QString, SettingsRow*> channel_rows_;
    CalendarSetting* calendar_ = nullptr;
    SettingsRow* calendar_row_ = nullptr;
};
