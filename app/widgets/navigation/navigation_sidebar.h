#pragma once

// The fixed right-hand column of the main window: brand, one button per main
// page, the connection card and the account footer. It holds no data of its
// own; the main window pushes state in and listens to its signals.

#include <QFrame>
#include <QMap>
#include <QString>
#include <array>
#include <optional>

class AccountFooter;
class ConnectionStatusCard;
class NavButton;

struct NavDestination {
    const char* destination;
    const char* title;
    const char* glyph;
};

class NavigationSidebar : public QFrame {
    Q_OBJECT
public:
    static constexpr std::array<NavDestination, 4> DESTINATIONS{{
        {"conversations", "گفتگوها", "conversation"},
        {"dashboard", "داشبورد", "dashboard"},
        {"contacts", "مخاطبین", "contacts"},
        {"settings", "تنظیمات", "settings"},
    }};

    // In demo mode the brand block carries a "demo mode" badge.
    explicit NavigationSidebar(QWidget* parent = nullptr, bool demo_mode = false);

    // An unknown name leaves every button unselected.
    void set_selected(const QString& destination);
    void set_unread(qint64 value);
    void set_user(const QString& name, const QString& role, const QString& status,
                  const std::optional<QString>& avatar_url = std::nullopt);
    void set_status(const QString& status);
    void set_connected(bool connected);
    void set_do_not_disturb(bool on);

    NavButton* button(const QString& destination) const { return buttons_.value(destination); }

Q_SIGNALS:
    void navigate(const QString& destination);
    void sign_out();
    void status_requested(const QString& status);

private:
    QMap<QString, NavButton*> buttons_;
    ConnectionStatusCard* connection_card_ = nullptr;
    AccountFooter* account_footer_ = nullptr;
};
