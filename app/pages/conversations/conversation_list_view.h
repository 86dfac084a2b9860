#pragma once

// The inbox's scrolling list: one view for all rows, painted by the row
// delegate. A row acts as a button, as the kit's clickable frames do: a
// release of the left button after a press on a row, or Return, Enter or
// Space on the row with keyboard focus (the current row; the arrow keys
// move it), reports the row.

#include "app/widgets/common/row_focus.h"

#include <QPersistentModelIndex>

class QLabel;

class ConversationListView : public RowFocusListView {
    Q_OBJECT
public:
    // The empty-list text stands this far below the list's top margin.
    static constexpr int EMPTY_TEXT_OFFSET = 70;

    explicit ConversationListView(QWidget* parent = nullptr);

    // Shows `text` centred near the top instead of rows; empty hides it.
    void set_empty_text(const QString& text);

Q_SIGNALS:
    void row_clicked(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                     const QList<int>& roles = QList<int>()) override;

private:
    void place_empty_text();

    QPersistentModelIndex pressed_;
    QLabel* empty_text_ = nullptr;
};
