#pragma once

// The signed-in operator's window: the page stack and the navigation column.
// A page is built when it is first needed (the inbox at once), so signing in
// costs one page. The window shows what the unread reconciler and the
// operator's status action report, and refreshes the visible page after
// live updates.

#include "app/config.h"

#include <QJsonObject>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QString>

class AppState;
class ChatPage;
class ConversationsPage;
class CustomerProfilePage;
class DesktopNotifier;
class MobileApiClient;
class NavigationSidebar;
class OpenConversation;
class NotificationSettings;
class OperatorStatus;
class QStackedWidget;
class QuickSwitcher;
class TicketPage;
class UnreadReconciler;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(MobileApiClient& api, AppState& state, DesktopNotifier* notifier = nullptr,
               bool sync_enabled = false, const AppConfig& config = CONFIG,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Builds the page if it does not exist yet; an unknown name does nothing.
    void show_page(const QString& name);
    void set_connection_status(bool connected);

    UnreadReconciler& unread() const { return *unread_; }
    // The conversation the chat and ticket pages show.
    OpenConversation& conversation() const { return *conversation_; }
    OperatorStatus& operator_status() const { return *status_; }
    NotificationSettings& notification_settings() const { return *notification_settings_; }

    QString current_page_name() const;
    // The page, once it has been built; null before.
    QWidget* page(const QString& name) const { return pages_.value(name); }
    // Every page name, in the navigation's order.
    static QStringList page_names();

    // The quick switcher, once it has been opened; null before.
    QuickSwitcher* quick_switcher() const { return switcher_; }

Q_SIGNALS:
    void logout_requested();
    void session_expired(const QString& message);

protected:
    // Esc that no control, menu or bar took: back a page.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bind_shortcuts();
    void open_quick_switcher();
    // Opens the inbox row `step` rows from the open conversation.
    void step_conversation(int step);
    void show_shortcut_list();
    // The page's own choice (its focus proxy), else its first Tab stop.
    void focus_page(QWidget* page);

    // The page of that name, built and wired on first use.
    QWidget* ensure_page(const QString& name);
    QWidget* build_page(const QString& name);
    ConversationsPage* build_conversations();
    ChatPage* build_chat();
    CustomerProfilePage* build_profile();
    TicketPage* build_ticket();

    void refresh_sidebar_account();
    void open_conversation(const QJsonObject& conversation);
    void open_profile(const QJsonObject& visitor);
    void show_unread_box();
    void refresh_after_sync(const QList<QJsonObject>& messages);
    // The conversation that a balloon spoke of, or the inbox, in front.
    void open_from_balloon(const QJsonObject& conversation);
    qint64 conversation_on_screen() const;

    MobileApiClient& api_;
    AppState& state_;
    const AppConfig& config_;
    UnreadReconciler* unread_ = nullptr;
    OperatorStatus* status_ = nullptr;
    OpenConversation* conversation_ = nullptr;
    NotificationSettings* notification_settings_ = nullptr;

    QMap<QString, QWidget*> pages_;
    QStackedWidget* stack_ = nullptr;
    NavigationSidebar* sidebar_ = nullptr;
    ConversationsPage* conversations_page_ = nullptr;
    ChatPage* chat_page_ = nullptr;
    CustomerProfilePage* profile_page_ = nullptr;
    TicketPage* ticket_page_ = nullptr;
    QuickSwitcher* switcher_ = nullptr;
};
