/*
 * Checks what a screen reader gets from the sidebar and its footer, through the interfaces that
 * QAccessible hands out. The first two tests read role, name, description and state straight from
 * an interface, change the widget and read again. The last one counts the events raised by
 * changes, which needs a live accessibility bridge, so the program starts through its own main and
 * that test skips itself when the bridge is off.
 */
#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/nav_button.h"
#include "app/widgets/navigation/navigation_sidebar.h"
#include "support/accessibility_events.h"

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
            // The state flags are bit-fields and QCOMPARE wants both sides of one type, hence the
            // cast to bool.
            QCOMPARE(bool(tab->state().selected), button->is_selected());
        }
        QAccessibleInterface* inbox =
            QAccessible::queryAccessibleInterface(sidebar.button(QStringLiteral("conversations")));
        QCOMPARE(inbox->text(QAccessible::Description),
                 QStringLiteral("8 خوانده‌نشده"));
        sidebar.set_unread(0);
        // The interface fetched before the change is read again: its description follows the
        // count, and a count of zero leaves it empty, not "0".
        QCOMPARE(inbox->text(QAccessible::Description), QString());

        QSignalSpy navigate(&sidebar, &NavigationSidebar::navigate);
        // Pressing through the accessibility interface must take the same route as a click and
        // emit navigate once with the entry's destination.
        inbox->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(navigate.count(), 1);
        QCOMPARE(navigate.at(0).at(0).toString(), QStringLiteral("conversations"));
    }

    void footer_is_one_menu_button() {
        AccountFooter footer;
        footer.set_user(QStringLiteral("نیما"), QStringLiteral("agent"), false);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&footer);
        QCOMPARE(button->role(), QAccessible::Button);
        // The name joins user and role with an Arabic comma, and the role passed as "agent" is
        // read out capitalised.
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("نیما، Agent"));
        QCOMPARE(button->text(QAccessible::Description), QStringLiteral("آفلاین"));
        QVERIFY(button->state().hasPopup);
        QCOMPARE(button->childCount(), 0);
        footer.set_do_not_disturb(true);
        footer.set_status(QStringLiteral("online"));
        // The status comes first in the description although do-not-disturb was set before it, so
        // the order of the calls does not show.
        QCOMPARE(button->text(QAccessible::Description), QStringLiteral("آنلاین، عدم مزاحمت"));
    }

    // A reader that has an entry in focus hears its count change and the
    // page it selects; nothing is said when nothing changed.
    void changes_raise_events() {
        if (!accessibility_bridge_on()) {
            QSKIP("needs the X display and accessibility bus of scripts/test.sh");
        }
        NavigationSidebar sidebar;
        NavButton* inbox = sidebar.button(QStringLiteral("conversations"));
        NavButton* dashboard = sidebar.button(QStringLiteral("dashboard"));
        AccountFooter* footer = sidebar.findChild<AccountFooter*>();
        AccessibilityEvents events;
        sidebar.set_unread(8);
        sidebar.set_unread(15);
        sidebar.set_unread(15);
        // Three calls but two changes, to 8 and to 15; the repeated 15 must stay silent.
        QCOMPARE(events.count(QAccessible::DescriptionChanged, inbox), 2);
        sidebar.set_selected(QStringLiteral("dashboard"));
        // Moving the selection touches two entries, the one that loses it and the one that gains
        // it, with one event for each.
        QCOMPARE(events.count(QAccessible::StateChanged, inbox), 1);
        QCOMPARE(events.count(QAccessible::StateChanged, dashboard), 1);
        sidebar.set_status(QStringLiteral("offline"));
        sidebar.set_status(QStringLiteral("offline"));
        QCOMPARE(events.count(QAccessible::DescriptionChanged, footer), 1);
    }
};

int main(int argc, char** argv) {
    NavigationAccessibleTest test;
    return run_with_accessibility_bridge(test, argc, argv);
}
#include "test_navigation_accessible.moc"
