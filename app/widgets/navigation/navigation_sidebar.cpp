/*
 * Assembles the navigation column and stands between its parts and the rest of the window. Clicks,
 * status requests and sign-out leave as the sidebar's own signals, while the setters pass new
 * state down to the entries, the connection card or the footer. Nothing here connects a click to
 * the selection: whoever handles navigate() has to call set_selected() to move the mark.
 */
#include "app/widgets/navigation/navigation_sidebar.h"

#include "app/widgets/common/badge.h"
#include "app/widgets/common/label.h"
#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/connection_status_card.h"
#include "app/widgets/navigation/nav_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString TITLE = QStringLiteral("ورزانو");
const QString SUBTITLE = QStringLiteral("پشتیبانی");
const QString DEMO_BADGE = QStringLiteral("حالت آزمایشی");

} // namespace

NavigationSidebar::NavigationSidebar(QWidget* parent, bool demo_mode)
    : QFrame(parent) {
    setObjectName(QStringLiteral("whiteSurface"));
    // With side margins of 14 each, the entries and cards get 212 pixels.
    setFixedWidth(240);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 18, 14, 14);
    column->setSpacing(6);

    auto* brand = new QHBoxLayout();
    brand->setContentsMargins(8, 0, 8, 18);
    brand->setSpacing(0);
    auto* brand_text = new QVBoxLayout();
    brand_text->setSpacing(1);
    QLabel* title = label(TITLE, QStringLiteral("cardTitle"), this);
    title->setObjectName(QStringLiteral("sidebarTitle"));
    brand_text->addWidget(title);
    brand_text->addWidget(label(SUBTITLE, QStringLiteral("caption"), this));
    if (demo_mode) {
        // Sample data, no server: say so where the operator looks first.
        auto* badge = new Badge(DEMO_BADGE, QStringLiteral("amber"), this);
        badge->setObjectName(QStringLiteral("demoBadge"));
        brand_text->addSpacing(4);
        brand_text->addWidget(badge, 0, Qt::AlignLeading);
    }
    brand->addLayout(brand_text);
    brand->addStretch(1);
    column->addLayout(brand);

    // The order of DESTINATIONS is the order on screen; buttons_ serves for lookup by destination.
    for (const NavDestination& entry : DESTINATIONS) {
        const QString destination = QString::fromUtf8(entry.destination);
        auto* button = new NavButton(destination, QString::fromUtf8(entry.title),
                                     QString::fromUtf8(entry.glyph), this);
        connect(button, &NavButton::clicked, this, &NavigationSidebar::navigate);
        buttons_.insert(destination, button);
        column->addWidget(button);
    }
    // Takes up the spare height, which pushes the card and the footer to the bottom.
    column->addStretch(1);

    // Shows a connection until set_connected() says otherwise.
    connection_card_ = new ConnectionStatusCard(true, this);
    column->addWidget(connection_card_);
    column->addSpacing(8);

    account_footer_ = new AccountFooter(this);
    // Signal to signal: the sidebar repeats the footer's requests without acting on them.
    connect(account_footer_, &AccountFooter::sign_out, this, &NavigationSidebar::sign_out);
    connect(account_footer_, &AccountFooter::status_requested, this,
            &NavigationSidebar::status_requested);
    column->addWidget(account_footer_);

    // Runs after the loop, when the buttons exist.
    set_selected(QStringLiteral("conversations"));
}

void NavigationSidebar::set_selected(const QString& destination) {
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it) {
        // Every button is told, so the old mark goes as the new one appears; only those whose
        // state changes announce it. An unknown destination leaves no entry selected.
        it.value()->set_selected(it.key() == destination);
    }
}

void NavigationSidebar::set_unread(qint64 value) {
    // Relies on DESTINATIONS containing "conversations", as value() gives a null pointer for a
    // missing key.
    buttons_.value(QStringLiteral("conversations"))->set_badge(value);
}

void NavigationSidebar::set_user(const QString& name, const QString& role, const QString& status,
                                 const std::optional<QString>& avatar_url) {
    // The status text becomes a flag here: "online" is true, and anything else, even an empty
    // text, shows as offline.
    account_footer_->set_user(name, role, status == QStringLiteral("online"), avatar_url);
}

void NavigationSidebar::set_status(const QString& status) {
    account_footer_->set_status(status);
}

void NavigationSidebar::set_connected(bool connected) {
    connection_card_->set_connected(connected);
}

void NavigationSidebar::set_do_not_disturb(bool on) {
    account_footer_->set_do_not_disturb(on);
}
