/*
 * Drives a button and its menu with key presses and keeps a picture of the button from either end
 * of the trip.
 */
#include "support/menu_button_look.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

QImage inside(QPushButton& button) {
    return button.grab().toImage().copy(button.rect().adjusted(4, 4, -4, -4));
}

// Apart from its caller because the QVERIFY macros return from a void function; after a failed
// step the images not yet grabbed stay null.
void run(QPushButton& button, const std::function<QMenu*()>& menu, ButtonInsides& result) {
    QWidget* window = button.window();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    button.clearFocus();
    result.before = inside(button);
    // Bounded at 200 Tabs, so a button that takes no focus fails the check below and does not loop
    // on.
    for (int i = 0; i < 200 && !button.hasFocus(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : window, Qt::Key_Tab);
    }
    QVERIFY(button.hasFocus());
    QVERIFY(window->testAttribute(Qt::WA_KeyboardFocusChange));
    QTest::keyClick(&button, Qt::Key_Space);
    QTRY_VERIFY(menu() != nullptr && menu()->isVisible());
    QTest::keyClick(menu(), Qt::Key_Escape);
    // A menu deleted on closing makes menu() null, which counts as closed.
    QTRY_VERIFY(menu() == nullptr || !menu()->isVisible());
    QTRY_VERIFY(button.hasFocus());
    result.after = inside(button);
}

} // namespace

ButtonInsides button_around_its_menu(QPushButton& button, const std::function<QMenu*()>& menu) {
    ButtonInsides result;
    run(button, menu, result);
    return result;
}
