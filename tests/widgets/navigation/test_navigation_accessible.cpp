#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/nav_button.h"
#include "app/widgets/navigation/navigation_sidebar.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

class NavigationAccessibleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entries_are_page_tabs() {
        NavigationSidebar sidebar;
        sidebar.set_selected(QStringLiteral("dashboard"));
        sidebar.set_unread(8);
        for (const NavDestination& entry : NavigationSidebar::DESTINATIONS) {
            NavButton* button = sidebar.button(QString::fromUtf8(entry.destination));
            QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->text(QAccessible::Name), QString::fromUtf8(entry.title));
            // One control: the icon and the labels are not read apart.
            QCOMPARE(tab->childCount(), 0);
            QVERIFY(tab->state().focusable);
            QVERIFY(tab->state().selectable);
            QCOMPARE(bool(tab->state().selected), button->is_selected());
        }
        QAccessibleInterface* inbox =
            QAccessible::queryAccessibleInterface(sidebar.button(QStringLiteral("conversations")));
        QCOMPARE(inbox->text(QAccessible::Description),
                 QStringLiteral("8 خوانده‌نشده"));
        sidebar.set_unread(0);
        QCOMPARE(inbox->text(QAccessible::Description), QString());

        QSignalSpy navigate(&sidebar, &NavigationSidebar::navigate);
        inbox->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(navigate.count(), 1);
        QCOMPARE(navigate.at(0).at(0).toString(), QStringLiteral("conversations"));
    }

    void footer_is_one_menu_button() {
        AccountFooter footer;
        footer.set_user(QStringLiteral("نیما"), QStringLiteral("agent"), false);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&footer);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("نیما، Agent"));
        QCOMPARE(button->text(QAccessible::Description), QStringLiteral("آفلاین"));
        QVERIFY(button->state().hasPopup);
        QCOMPARE(button->childCount(), 0);
        footer.set_do_not_disturb(true);
        footer.set_status(QStringLiteral("online"));
        QCOMPARE(button->text(QAccessible::Description), QStringLiteral("آنلاین، عدم مزاحمت"));
    }
};

QTEST_MAIN(NavigationAccessibleTest)
#include "test_navigation_accessible.moc"
