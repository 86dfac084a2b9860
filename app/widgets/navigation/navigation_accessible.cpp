/*
 * Tells Qt how to describe the navigation widgets to assistive technology. Qt passes an object and
 * a class name to navigation_factory(), which wraps a NavButton or an AccountFooter in its own
 * interface. The interfaces hold no copies: names, descriptions and states are read from the
 * widget at each query. Press actions go back to the widget's public methods, so they take the
 * same path as a click.
 */
#include "app/widgets/navigation/navigation_accessible.h"

#include "app/utils/accessible_text.h"
#include "app/widgets/navigation/account_footer.h"
#include "app/widgets/navigation/nav_button.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// One control without children: its labels are in its name.
class LeafAccessible : public QAccessibleWidget {
public:
    LeafAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role) {}

    // These four overrides must agree that there are no children. QAccessibleWidget would
    // otherwise list the inner labels, and their texts would be read twice.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override {
        // Press comes first, followed by what the base class offers.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            press();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

protected:
    // What the press action does; each subclass forwards it to its widget.
    virtual void press() = 0;
};

class NavButtonAccessible : public LeafAccessible {
public:
    explicit NavButtonAccessible(NavButton* button)
        : LeafAccessible(button, QAccessible::PageTab) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return accessible_text(button()->title());
        case QAccessible::Description:
            return button()->unread_text();
        default:
            // Other kinds of text, such as the help text, keep Qt's usual handling.
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Both flags are set on top of the base state, which still supplies focus, visibility and
        // the like.
        s.selectable = true;
        s.selected = button()->is_selected();
        return s;
    }

private:
    // The cast holds because the constructor accepts nothing but a NavButton.
    NavButton* button() const { return static_cast<NavButton*>(widget()); }
    void press() override { button()->activate(); }
};

class AccountFooterAccessible : public LeafAccessible {
public:
    explicit AccountFooterAccessible(AccountFooter* footer)
        : LeafAccessible(footer, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return footer()->accessible_summary();
        case QAccessible::Description:
            return footer()->accessible_status();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Says that activating the button opens a menu.
        s.hasPopup = true;
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + LeafAccessible::actionNames();
    }
    void doAction(const QString& action) override {
        // Showing the menu and pressing are the same act here, so the first is translated into the
        // second and both reach open_menu().
        LeafAccessible::doAction(action == showMenuAction() ? pressAction() : action);
    }

private:
    AccountFooter* footer() const { return static_cast<AccountFooter*>(widget()); }
    void press() override { footer()->open_menu(); }
};

// Returning null means "not mine" and lets Qt try other factories or a base class name. Qt keeps
// the interface it gets and deletes it later.
QAccessibleInterface* navigation_factory(const QString& class_name, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    if (class_name == QLatin1String("NavButton")) {
        if (auto* button = qobject_cast<NavButton*>(object)) {
            return new NavButtonAccessible(button);
        }
    }
    if (class_name == QLatin1String("AccountFooter")) {
        if (auto* footer = qobject_cast<AccountFooter*>(object)) {
            return new AccountFooterAccessible(footer);
        }
    }
    return nullptr;
}

} // namespace

void install_navigation_accessibility() {
    // A function's static variable is initialised once, so the factory is installed by the first
    // widget constructed and later calls pass straight through.
    static const bool installed = [] {
        QAccessible::installFactory(navigation_factory);
        return true;
    }();
    Q_UNUSED(installed);
}
