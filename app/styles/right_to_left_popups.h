#pragma once

// Menus and message boxes of the whole client, Qt's own ones included (the
// edits' context menus), read right to left: they are turned when first
// polished, unless their direction was set on purpose. The windows keep the
// application's left-to-right direction and lay themselves out.

class QApplication;
class QMenu;
class QPaintEvent;

// Once per application; later calls do nothing.
void install_right_to_left_popups(QApplication& app);

// Paints a right-to-left menu like Qt does, but with a painter that knows the
// direction: the style sheet style aligns item text to the painter's
// direction, which is otherwise the application's. False (nothing painted)
// for menus that scroll or tear off; Qt paints those itself.
bool paint_right_to_left_menu(QMenu& menu, QPaintEvent& event);
