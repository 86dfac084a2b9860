/*
 * Adds a checkable entry to a menu and puts it in the menu's single action group, found by object
 * name or created on first use, so checking one unchecks the others.
 */
#include "app/widgets/common/choice_menu.h"

#include <QActionGroup>
#include <QMenu>

QAction* add_choice(QMenu& menu, const QString& text, bool current) {
    auto* group =
        menu.findChild<QActionGroup*>(QStringLiteral("choices"), Qt::FindDirectChildrenOnly);
    if (group == nullptr) {
        group = new QActionGroup(&menu);
        group->setObjectName(QStringLiteral("choices"));
    }
    QAction* action = menu.addAction(text);
    action->setCheckable(true);
    action->setChecked(current);
    group->addAction(action);
    return action;
}
