#pragma once

// Menu entries as an operator reads them: a checked choice with "●  "
// before its text, an unchecked one with four blanks, any other entry as it
// is and a separator as "-".

#include <QAction>
#include <QMenu>
#include <QStringList>

inline QString choice_mark(const QAction& action) {
    if (!action.isCheckable()) {
        return {};
    }
    return action.isChecked() ? QStringLiteral("●  ") : QStringLiteral("    ");
}

inline QStringList menu_choices(const QMenu& menu) {
    QStringList shown;
    for (const QAction* action : menu.actions()) {
        shown << (action->isSeparator() ? QStringLiteral("-")
                                        : choice_mark(*action) + action->text());
    }
    return shown;
}
