#pragma once

// Finding and answering what the chat page's tools open: its popup menus
// and warning boxes, as an operator would, through the widgets themselves.

#include "support/menu_choices.h"
#include "support/page_look.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace chat_tools {

// The open menu of that name under the page (null when none is shown).
inline QMenu* shown_menu(QWidget* page, const QString& name) {
    for (QMenu* menu : page->findChildren<QMenu*>(name)) {
        if (menu->isVisible()) {
            return menu;
        }
    }
    return nullptr;
}

// An entry's text as the menu shows it: "&&" is one "&", a choice marked
// as menu_choices() marks it.
inline QString shown_entry(const QAction* action) {
    return choice_mark(*action) +
           shown_text(action->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Entry texts of a menu (separators as "-"), isolates removed.
inline QStringList entries(QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions()) {
        out << (action->isSeparator() ? QStringLiteral("-") : shown_entry(action));
    }
    return out;
}

inline QAction* entry(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (shown_entry(action) == text) {
            return action;
        }
    }
    return nullptr;
}

// Picks an entry the way a click does: the action fires, the menu closes.
inline bool choose(QMenu* menu, const QString& text) {
    QAction* action = entry(menu, text);
    if (action == nullptr || !action->isEnabled()) {
        return false;
    }
    menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
    return true;
}

// The warning box shown over the page, or null.
inline QMessageBox* shown_box(QWidget* page) {
    for (QMessageBox* box : page->findChildren<QMessageBox*>(QStringLiteral("messageBox"))) {
        if (box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// "title|text" of the shown box, which is then closed with its button.
inline QString answer_box(QWidget* page) {
    QMessageBox* box = shown_box(page);
    if (box == nullptr) {
        return QString();
    }
    const QString seen = box->windowTitle() + QLatin1Char('|') + shown_text(box->text());
    box->button(QMessageBox::Ok)->click();
    return seen;
}

} // namespace chat_tools

#include "support/screenshots.h"

#include <QPainter>
#include <QPixmap>

namespace chat_tools {

// Saves the page with an open popup drawn where it stands over the page: the
// popup is a window of its own, so the page's render alone would miss it.
inline QString save_with_popup(QWidget& page, QWidget* popup, const QString& name) {
    const QPixmap canvas = page.grab();
    if (popup == nullptr) {
        return canvas.save(screenshot_path(name)) ? screenshot_path(name) : QString();
    }
    const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - page.mapToGlobal(QPoint(0, 0));
    const QPixmap menu = popup->grab();
    const QRect bounds = QRect(QPoint(0, 0), canvas.size()).united(QRect(at, menu.size()));
    QPixmap whole(bounds.size());
    whole.fill(Qt::white);
    {
        QPainter painter(&whole);
        painter.drawPixmap(-bounds.topLeft(), canvas);
        painter.drawPixmap(at - bounds.topLeft(), menu);
    }
    const QString path = screenshot_path(name);
    return whole.save(path) ? path : QString();
}

} // namespace chat_tools
