/*
 * Arranges Tab order, holds controls without losing the focus, and makes Return press buttons. The
 * Tab functions walk Qt's focus chain and relink it pair by pair. A held control that has the
 * focus carries a named HoldFilter child, and that child's presence is the only record of the
 * hold: set_held() looks for it to release, and the application-wide Return filter looks for it
 * before it presses a button.
 */
#include "app/widgets/common/keyboard_focus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

// A widget with a focus proxy passes the focus on, so the proxy counts as the stop and not the
// widget.
bool is_tab_stop(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) != 0 && widget->focusProxy() == nullptr;
}

// Swallows what would press a held control that keeps the focus.
class HoldFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true ends the event here. Other keys pass, so Tab can still leave a held control.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
                   key == Qt::Key_Select;
        }
        default:
            return false;
        }
    }
};

const char HOLD_NAME[] = "heldControl";

void set_read_only(QWidget* field, bool on) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setReadOnly(on);
    } else if (auto* text = qobject_cast<QTextEdit*>(field)) {
        text->setReadOnly(on);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        plain->setReadOnly(on);
    }
}

bool is_text_field(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QTextEdit*>(widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(widget) != nullptr;
}

class ReturnPressesButtons : public QObject {
public:
    using QObject::QObject;

protected:
    // Only a plain Return or Enter counts: the keypad modifier is allowed because the keypad's
    // Enter carries it, while Ctrl+Return and auto-repeat go on to the widget as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != 0 || key->isAutoRepeat()) {
            return false;
        }
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const bool pressable = qobject_cast<QPushButton*>(watched) != nullptr ||
                               qobject_cast<QToolButton*>(watched) != nullptr;
        if (button == nullptr || !pressable || !button->hasFocus() || !button->isEnabled()) {
            return false;
        }
        // A held button keeps its own filter's say.
        if (button->findChild<QObject*>(QLatin1String(HOLD_NAME), Qt::FindDirectChildrenOnly)) {
            // An application filter runs before the button's own filters, so without this check
            // the click below would press a held button.
            return true;
        }
        key->accept();
        button->animateClick();
        return true;
    }
};

} // namespace

// For a, b, c this links a to b, then b to c; a list of none or one changes nothing.
void chain_tab_order(const QList<QWidget*>& controls) {
    for (qsizetype i = 1; i < controls.size(); ++i) {
        QWidget::setTabOrder(controls.at(i - 1), controls.at(i));
    }
}

// The stops are collected before any relinking, because setTabOrder() changes the chain being
// walked. With a chain of a, b, first the new order is first, a, b.
void lead_tab_order(QWidget* container, QWidget* first) {
    QList<QWidget*> order{first};
    for (QWidget* w = container->nextInFocusChain(); w != container; w = w->nextInFocusChain()) {
        if (w != first && container->isAncestorOf(w) && is_tab_stop(w)) {
            order.append(w);
        }
    }
    chain_tab_order(order);
}

QWidget* first_tab_stop(QWidget* container) {
    // The chain is a ring, so coming back to `container` means that every widget was seen.
    for (QWidget* w = container->nextInFocusChain(); w != container; w = w->nextInFocusChain()) {
        if (container->isAncestorOf(w) && is_tab_stop(w) && w->isVisible() && w->isEnabled()) {
            return w;
        }
    }
    return nullptr;
}

void set_held(QWidget* control, bool held) {
    auto* filter =
        control->findChild<QObject*>(QLatin1String(HOLD_NAME), Qt::FindDirectChildrenOnly);
    if (!held) {
        // Read-only is undone only where a filter shows that set_held() put it on; a field that
        // was merely disabled keeps its own setting.
        if (filter != nullptr) {
            control->removeEventFilter(filter);
            delete filter;
            set_read_only(control, false);
        }
        control->setEnabled(true);
        return;
    }
    // Asks the window for its focus widget, since hasFocus() is false while another window is
    // active.
    const bool focused = control->window()->focusWidget() == control && control->isEnabled();
    if (!focused) {
        control->setEnabled(false);
        return;
    }
    if (filter != nullptr) {
        return;
    }
    if (is_text_field(control)) {
        set_read_only(control, true);
    }
    // The control owns the filter, so it goes with the control if no release comes.
    auto* hold = new HoldFilter(control);
    hold->setObjectName(QLatin1String(HOLD_NAME));
    control->installEventFilter(hold);
}

void install_return_presses_buttons(QApplication& app) {
    // Turns null when the application object takes the filter with it, so a later one gets its
    // own.
    static QPointer<ReturnPressesButtons> installed;
    if (!installed) {
        installed = new ReturnPressesButtons(&app);
        app.installEventFilter(installed);
    }
}
