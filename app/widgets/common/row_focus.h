#pragma once

// A list's focus is told before its current row's, so a screen reader names
// the list and then lands on the row. QWidget::setFocus tells the list's
// focus only after the list's focusInEvent has returned, and a row told from
// there would come first and be spoken over.

#include <QListView>
#include <functional>

// Tells the focus of `list`'s current row once the event queue reaches it,
// after the list's own focus. `current` gives the row's index among the
// list's accessible children at that moment, -1 for none; nothing is told
// when the list has lost the focus meanwhile.
void tell_row_focus_later(QWidget* list, std::function<int()> current);

// A list view whose current row takes the focus after the list: QListView
// tells a row's focus as soon as the row becomes current, also while the
// list is taking the focus.
class RowFocusListView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    bool taking_focus_ = false;
};
