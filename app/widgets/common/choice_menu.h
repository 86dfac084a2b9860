#pragma once

// Menus that offer one of several values (a status, a period, a priority,
// an assignee): each entry is checkable, in one exclusive group per menu,
// the current value checked. The style draws the check mark, and a screen
// reader reads the checked state rather than a mark in the text.

#include <QString>

class QAction;
class QMenu;

QAction* add_choice(QMenu& menu, const QString& text, bool current);
