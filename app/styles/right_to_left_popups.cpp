/*
 * An application-wide event filter turns menus and message boxes right to left when they are
 * polished, and takes over the painting of menus that read that way. The painting goes panel,
 * items, frame, then empty area, with a clip that keeps the later steps off each other's pixels.
 * When the paint function declines a menu, the filter lets the event through and Qt's own painting
 * runs.
 */
#include "app/styles/right_to_left_popups.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QWidgetAction>

namespace {

// The item options need the menu's own data (icon column, shortcut width,
// check state); Qt hands them only to subclasses.
struct MenuItemOptions : QMenu {
    // initStyleOption is protected in QMenu. Naming it through this subclass is allowed, and the
    // resulting pointer is a QMenu member pointer, so it works on a plain QMenu without a cast.
    static void init(const QMenu& menu, QStyleOptionMenuItem* option, const QAction* action) {
        (menu.*(&MenuItemOptions::initStyleOption))(option, action);
    }
};

class RightToLeftPopups : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the event, so a menu painted here is not painted again by Qt. Polish
    // returns false because the widget must still get its normal polishing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Polish:
            turn(watched);
            return false;
        case QEvent::Paint:
            if (auto* menu = qobject_cast<QMenu*>(watched); menu && menu->isRightToLeft()) {
                return paint_right_to_left_menu(*menu, *static_cast<QPaintEvent*>(event));
            }
            return false;
        default:
            return false;
        }
    }

private:
    static void turn(QObject* watched) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Qt sets this attribute on any explicit setLayoutDirection call, including the one below,
        // so a second Polish changes nothing.
        if (!widget || widget->testAttribute(Qt::WA_SetLayoutDirection)) {
            return;
        }
        if (qobject_cast<QMenu*>(widget) || qobject_cast<QMessageBox*>(widget)) {
            widget->setLayoutDirection(Qt::RightToLeft);
        }
    }
};

// The application owns the filter. The QPointer turns null when the filter is deleted with it, so
// it never dangles.
QPointer<RightToLeftPopups> installed;

} // namespace

void install_right_to_left_popups(QApplication& app) {
    if (installed) {
        return;
    }
    installed = new RightToLeftPopups(&app);
    app.installEventFilter(installed);
}

bool paint_right_to_left_menu(QMenu& menu, QPaintEvent& event) {
    if (menu.isTearOffEnabled()) {
        return false;
    }
    const QList<QAction*> actions = menu.actions();
    for (QAction* action : actions) {
        // An item outside the menu means it scrolls.
        if (action->isVisible() && !menu.rect().contains(menu.actionGeometry(action))) {
            return false;
        }
    }
    QStyle* style = menu.style();
    // The painter is opened only after both refusals above, so a false return leaves the menu
    // untouched.
    QPainter painter(&menu);
    painter.setLayoutDirection(menu.layoutDirection());
    QRegion empty_area(menu.rect());

    QStyleOptionMenuItem menu_option;
    menu_option.initFrom(&menu);
    menu_option.state = QStyle::State_None;
    menu_option.checkType = QStyleOptionMenuItem::NotCheckable;
    menu_option.maxIconWidth = 0;
    menu_option.reservedShortcutWidth = 0;
    style->drawPrimitive(QStyle::PE_PanelMenu, &menu_option, &painter, &menu);

    for (QAction* action : actions) {
        const QRect area = menu.actionGeometry(action);
        if (!action->isVisible() || area.isEmpty() || qobject_cast<const QWidgetAction*>(action) ||
            !event.rect().intersects(area)) {
            continue;
        }
        // Starts as the whole menu and loses each painted item and the frame. Skipped items, such
        // as widget actions, stay in it and get the plain background.
        empty_area -= area;
        painter.setClipRect(area);
        QStyleOptionMenuItem option;
        MenuItemOptions::init(menu, &option, action);
        option.rect = area;
        style->drawControl(QStyle::CE_MenuItem, &option, &painter, &menu);
    }

    const int frame_width = style->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, &menu);
    if (frame_width > 0) {
        const QRect all = menu.rect();
        QRegion border(all);
        // With a frame width of 1, a 100 by 50 menu loses its inner 98 by 48, which leaves a ring
        // one pixel wide. Clipping to the ring keeps the frame from covering the items.
        border -= all.adjusted(frame_width, frame_width, -frame_width, -frame_width);
        painter.setClipRegion(border);
        empty_area -= border;
        QStyleOptionFrame frame;
        frame.rect = all;
        frame.palette = menu.palette();
        frame.state = QStyle::State_None;
        frame.lineWidth = frame_width;
        frame.midLineWidth = 0;
        style->drawPrimitive(QStyle::PE_FrameMenu, &frame, &painter, &menu);
    }

    painter.setClipRegion(empty_area);
    menu_option.menuItemType = QStyleOptionMenuItem::EmptyArea;
    menu_option.rect = menu.rect();
    menu_option.menuRect = menu.rect();
    style->drawControl(QStyle::CE_MenuEmptyArea, &menu_option, &painter, &menu);
    return true;
}
