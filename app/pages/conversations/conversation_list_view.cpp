/*
 * Shows conversations as painted rows that behave like buttons, with a centred label for an empty
 * list. A left press remembers the row under it and the release reports that row through
 * row_clicked; Return, Enter and Space report the current row through the same signal. The empty
 * text is a child label laid over the viewport, so it is placed anew on each resize and text
 * change.
 */
#include "app/pages/conversations/conversation_list_view.h"

#include "app/pages/conversations/conversation_row_delegate.h"
#include "app/widgets/common/label.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

namespace {
// A wheel notch moves the list as far as it moves a scroll area's content.
constexpr int WHEEL_STEP = 20;
} // namespace

ConversationListView::ConversationListView(QWidget* parent)
    : RowFocusListView(parent) {
    setObjectName(QStringLiteral("conversationList"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A bar that is always on keeps the viewport's width the same whether or not the rows
    // overflow, so the cards do not change width with the row count.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setResizeMode(QListView::Adjust);
    // Without tracking, move events arrive only while a button is held, and mouseMoveEvent could
    // not switch the cursor.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    // The page's background shows between the cards.
    viewport()->setAutoFillBackground(false);
    // A view does not own its delegate; the parent deletes it.
    setItemDelegate(new ConversationRowDelegate(this));

    empty_text_ = label(QString(), QStringLiteral("muted"), viewport());
    empty_text_->setObjectName(QStringLiteral("emptyText"));
    empty_text_->setAlignment(Qt::AlignCenter);
    empty_text_->hide();
}

void ConversationListView::set_empty_text(const QString& text) {
    empty_text_->setText(text);
    empty_text_->setVisible(!text.isEmpty());
    // Placed after the text is set, since the label's height comes from its size hint.
    place_empty_text();
}

void ConversationListView::place_empty_text() {
    const int top = ConversationRowDelegate::LIST_MARGIN_TOP + EMPTY_TEXT_OFFSET;
    const int margin = ConversationRowDelegate::LIST_MARGIN_X;
    empty_text_->setGeometry(margin, top, viewport()->width() - 2 * margin,
                             empty_text_->sizeHint().height());
}

void ConversationListView::resizeEvent(QResizeEvent* event) {
    RowFocusListView::resizeEvent(event);
    place_empty_text();
}

void ConversationListView::updateGeometries() {
    RowFocusListView::updateGeometries();
    // The base class works out scroll steps of its own, so this follows it. At Qt's default of
    // three lines a notch, one notch moves 60 pixels.
    verticalScrollBar()->setSingleStep(WHEEL_STEP);
}

void ConversationListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Persistent, so the index follows its row if rows are inserted or removed before the
        // release, and turns invalid if the row goes. A press beside the rows stores an invalid
        // index, and its release reports nothing.
        pressed_ = indexAt(event->position().toPoint());
    }
    RowFocusListView::mousePressEvent(event);
}

void ConversationListView::mouseReleaseEvent(QMouseEvent* event) {
    // Like the kit's frames: the release counts wherever the pointer went.
    if (event->button() == Qt::LeftButton) {
        // Cleared before the signal, so one press reports at most once.
        const QModelIndex pressed = std::exchange(pressed_, QPersistentModelIndex());
        if (pressed.isValid()) {
            Q_EMIT row_clicked(pressed);
        }
    }
    RowFocusListView::mouseReleaseEvent(event);
}

void ConversationListView::mouseMoveEvent(QMouseEvent* event) {
    const bool on_row = indexAt(event->position().toPoint()).isValid();
    viewport()->setCursor(on_row ? Qt::PointingHandCursor : Qt::ArrowCursor);
    RowFocusListView::mouseMoveEvent(event);
}

void ConversationListView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (currentIndex().isValid()) {
            Q_EMIT row_clicked(currentIndex());
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    RowFocusListView::keyPressEvent(event);
}

// The call names QAbstractItemView, so whatever RowFocusListView or QListView does in dataChanged
// is skipped.
void ConversationListView::dataChanged(const QModelIndex& top_left, const QModelIndex& bottom_right,
                                       const QList<int>& roles) {
    // A row's size never depends on what it shows, so a changed row only
    // repaints; QListView's own handling repaints the whole list each time.
    QAbstractItemView::dataChanged(top_left, bottom_right, roles);
}
