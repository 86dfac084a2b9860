#pragma once

// The signed-in operator's window: the page stack and the navigation column.
// It keeps the unread badge and the connection card in step with the
// server's `badge` action, announces growth through the tray, and refreshes
// the visible page after live updates.

#include "app/config.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <exception>

class AppState;
class ChatPage;
class ContactsPage;
class ConversationsPage;
class CustomerProfilePage;
class DashboardPage;
class DesktopNotifier;
class MobileApiClient;
class NavigationSidebar;
class QStackedWidget;
class QTimer;
class SettingsPage;
class TicketPage;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The badge interval while sync brings live updates.
    static constexpr int BADGE_RECONCILE_MS = 60000;

    MainWindow(MobileApiClient& api, AppState& state, DesktopNotifier* notifier = nullptr,
               bool sync_enabled = false, const AppConfig& config = CONFIG,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // An unknown name does nothing.
    void show_page(const QString& name);
    void set_connection_status(bool connected);
    void set_sync_enabled(bool enabled);
    void handle_sync_messages(const QJsonArray& messages);
    void refresh_after_restore();

    QString current_page_name() const;
    QWidget* page(const QString& name) const { return pages_.value(name); }
    QStringList page_names() const;
    NavigationSidebar* sidebar() const { return sidebar_; }
    QStackedWidget* stack() const { return stack_; }
    QTimer* badge_timer() const { return badge_timer_; }
    bool sync_enabled() const { return sync_enabled_; }

Q_SIGNALS:
    void logout_requested();
    void session_expired(const QString& message);

private:
    void add_page(const QString& name, QWidget* page);
    void wire_pages();
    void refresh_sidebar_account();
    void open_conversation(const QJsonObject& conversation);
    void open_profile(const QJsonObject& visitor);
    void open_ticket(const QJsonObject& conversation);
    void show_unread_box();
    void change_status(const QString& status);

    void poll_badge(bool force);
    void badge_result(const QJsonObject& reply);
    void badge_error(std::exception_ptr error);
    void badge_finished();
    // A new unread total: the badge follows, and growth over the last total
    // is one balloon.
    void unread_changed(int unread);
    void refresh_visible_after_sync();

    MobileApiClient& api_;
    AppState& state_;
    QPointer<DesktopNotifier> notifier_;
    const AppConfig& config_;
    bool sync_enabled_;
    // The total last announced; the state's total whenever no change is on its way.
    int previous_unread_ = 0;
    bool badge_loading_ = false;
    bool badge_refresh_pending_ = false;
    bool sync_refresh_pending_ = false;
    QList<QJsonObject> pending_sync_messages_;

    QTimer* badge_timer_ = nullptr;
    QMap<QString, QWidget*> pages_;
    QStringList page_order_;
    QStackedWidget* stack_ = nullptr;
    NavigationSidebar* sidebar_ = nullptr;
    ConversationsPage* conversations_page_ = nullptr;
    ChatPage* chat_page_ = nullptr;
    CustomerProfilePage* profile_page_ = nullptr;
    TicketPage* ticket_page_ = nullptr;
    ContactsPage* contacts_page_ = nullptr;
    DashboardPage* dashboard_page_ = nullptr;
    SettingsPage* settings_page_ = nullptr;
};
