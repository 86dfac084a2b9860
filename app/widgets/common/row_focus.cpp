/*
 * Delays the accessibility focus event of a list's current row by queuing it behind the list's
 * own. During focusInEvent the view sets a flag that keeps currentChanged from announcing the row,
 * then queues one announcement.
 */
#include "app/widgets/common/row_focus.h"

#include <QAccessible>

void tell_row_focus_later(QWidget* list, std::function<int()> current) {
    if (!QAccessible::isActive()) {
        return;
    }
    // With the list as context, Qt drops the queued call if the list is destroyed first.
    QMetaObject::invokeMethod(
        list,
        [list, current = std::move(current)] {
            const int child = current();
            if (child < 0 || !list->hasFocus() || !QAccessible::isActive()) {
                return;
            }
            QAccessibleEvent event(list, QAccessible::Focus);
            event.setChild(child);
            QAccessible::updateAccessibility(&event);
        },
        Qt::QueuedConnection);
}

void RowFocusListView::focusInEvent(QFocusEvent* event) {
    taking_focus_ = true;
    QListView::focusInEvent(event);
    taking_focus_ = false;
    tell_row_focus_later(this, [this] {
        const QModelIndex index = currentIndex();
        // One column: a row is the accessible child of its number.
        return index.isValid() ? index.row() : -1;
    });
}

void RowFocusListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Calling the grandparent's version keeps the view's own update but skips QListView's focus
    // event.
    if (taking_focus_) {
        // Told once the list's own focus has been.
        QAbstractItemView::currentChanged(current, previous);
        return;
    }
    QListView::currentChanged(current, previous);
}
