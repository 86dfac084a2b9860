#pragma once

// A button that opens a menu, as drawn before its menu and after the menu
// has given focus back, when the operator works it from the keyboard.

#include <QImage>
#include <QString>
#include <functional>

class QMenu;
class QPushButton;

struct ButtonInsides {
    QImage before; // unfocused, the menu never opened
    QImage after;  // focused again after Tab, Space and Escape
};

// Tabs onto `button`, opens its menu with Space, closes it with Escape and
// grabs the button's inside (4 px in from its edges, clear of the rounded
// border) before and after. `menu` finds the open menu (null while none is).
ButtonInsides button_around_its_menu(QPushButton& button, const std::function<QMenu*()>& menu);
