/*
 * Shows the message model as a scrolling column of rows with differing heights, painted by hand. A
 * row keeps its uid, day and height, while the laid-out items live in a bounded cache and are
 * rebuilt when needed. Changes to the rows follow one order: take an anchor from the old geometry,
 * change the rows, update the pills, update the geometry, restore the anchor. The divider, the
 * first unseen message and the current match are remembered by uid, so they stay with their
 * message when row numbers shift; the current row is an index and is shifted by hand.
 */
#include "app/widgets/messages/message_view.h"

#include "app/diagnostics/probe.h"
#include "app/models/message_model.h"
#include "app/models/message_record.h"
#include "app/styles/focus_ring.h"
#include "app/styles/palette.h"
#include "app/utils/label_calendar.h"
#include "app/utils/time_labels.h"
#include "app/widgets/common/plain_tooltip.h"
#include "app/widgets/common/row_focus.h"
#include "app/widgets/messages/date_pill.h"
#include "app/widgets/messages/message_accessible.h"
#include "app/widgets/messages/message_item.h"
#include "app/widgets/messages/timeline_media.h"
#include "app/widgets/messages/timeline_scroll_bar.h"
#include "app/widgets/messages/unread_divider.h"
#include "app/widgets/messages/voice_playback.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace {

const QString COPY_TEXT = QStringLiteral("کپی متن");
const QString NEW_MESSAGES = QStringLiteral("پیام‌های جدید");

// Items kept laid out for painting; the rest keep only their height.
constexpr int PAINT_CACHE = 256;
// The ring around the current message stands a pixel of ground apart from it.
constexpr int FOCUS_RING_OFFSET = FOCUS_RING_WIDTH + 1;
// The new-messages button's distance from the view's bottom edge.
constexpr int BUTTON_MARGIN = 12;

} // namespace

MessageView::MessageView(const AppConfig& config, QWidget* parent)
    : QAbstractScrollArea(parent)
    , config_(config)
    , items_(PAINT_CACHE) {
    install_message_view_accessibility();
    setFrameShape(QFrame::NoFrame);
    // Created early, because refresh_fonts() at the end of the constructor already holds this bar
    // and sets its range.
    bar_ = new TimelineScrollBar(this);
    setVerticalScrollBar(bar_);
    media_ = new TimelineMedia(config_, this);
    connect(media_, &TimelineMedia::changed, viewport(), qOverload<>(&QWidget::update));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Opaque: the card behind it is not painted again for every change, and
    // scrolling moves pixels. The ground is the card's own white.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    // Over the viewport, not in it: moved pixels would carry it along.
    new_messages_ = new QPushButton(this);
    new_messages_->setObjectName(QStringLiteral("newMessagesButton"));
    new_messages_->setCursor(Qt::PointingHandCursor);
    new_messages_->hide();
    connect(new_messages_, &QPushButton::clicked, this, &MessageView::jump_to_unseen);
    // Creates fonts_ and the pill and divider heights, which have to exist before a model's rows
    // can be measured.
    refresh_fonts();
    // Pills and time labels are laid out in the label calendar's words and digits.
    connect(&LabelCalendarSignal::instance(), &LabelCalendarSignal::changed, this, [this] {
        // A fixed text that came from a date can be worded again; one given as plain text has no
        // day to word it from and stays as it is.
        if (fixed_day_.isValid()) {
            fixed_date_ = date_text(fixed_day_);
        }
        refresh_fonts();
    });
}

MessageView::~MessageView() = default;

void MessageView::set_model(MessageModel* model) {
    if (model_ == model) {
        return;
    }
    if (model_) {
        // Without this the former model's signals would go on changing rows that describe the new
        // one.
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    if (model_) {
        connect(model_, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex&, int first, int last) {
                    rows_about_to_be_inserted(first, last);
                });
        connect(model_, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) { rows_inserted(first, last); });
        connect(model_, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) { rows_removed(first, last); });
        connect(model_, &QAbstractItemModel::modelReset, this, &MessageView::model_reset);
        // A layout change may reorder the messages, and rows_ has no way to follow that, so the
        // rows are built afresh.
        connect(model_, &QAbstractItemModel::layoutChanged, this, &MessageView::model_reset);
        connect(model_, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to) {
                    data_changed(from.row(), to.row());
                });
    }
    model_reset();
}

void MessageView::set_fixed_date(const QDate& day) {
    // The text overload clears fixed_day_, so the day has to be stored after this call.
    set_fixed_date(std::optional<QString>(date_text(day)));
    fixed_day_ = day;
}

void MessageView::set_fixed_date(const std::optional<QString>& text) {
    fixed_day_ = QDate();
    if (fixed_date_ == text) {
        return;
    }
    const TimelineScrollBar::Hold hold(*bar_);
    // Taken while tops_ still matches the old pills; restore() then finds the same message in the
    // new geometry.
    const Anchor kept = anchor();
    fixed_date_ = text;
    update_pills();
    update_geometry();
    restore(kept);
}

// Model changes

void MessageView::rows_about_to_be_inserted(int first, int) {
    // Taken before the insertion, while the rows, their tops and the scroll range still agree with
    // each other.
    pending_anchor_ = anchor();
    // Older messages above: what the operator reads stays where it is.
    if (first == 0 && !rows_.empty()) {
        pending_anchor_.bottom = false;
    }
}

void MessageView::rows_inserted(int first, int last) {
    const TimelineScrollBar::Hold hold(*bar_);
    std::vector<Row> added;
    added.reserve(size_t(last - first + 1));
    for (int i = first; i <= last; ++i) {
        added.push_back(make_row(i));
    }
    // Rows added below the others leave those rows' pills and places as
    // they were.
    const size_t kept = first == int(rows_.size()) ? size_t(first) : 0;
    // New below what the operator reads: counted until seen.
    if (kept > 0 && !pending_anchor_.bottom && unseen_uid_ == 0) {
        unseen_uid_ = added.front().uid;
    }
    rows_.insert(rows_.begin() + first, added.begin(), added.end());
    // The current message keeps its place in the list: with row 4 current, ten older messages
    // inserted at 0 make it row 14.
    if (current_ >= first) {
        current_ += last - first + 1;
    }
    // The pills come first, because update_geometry() reads them through head_height().
    update_pills(kept);
    update_geometry(kept);
    restore(pending_anchor_);
    // New, and moved down by them: everything from the first new row on.
    const int y = std::max(0, tops_[size_t(first)] - verticalScrollBar()->value());
    if (y < viewport()->height()) {
        viewport()->update(QRect(0, y, viewport()->width(), viewport()->height() - y));
    }
    if (unseen_uid_ != 0) {
        update_unseen();
    }
    if (kept > 0) {
        announce_arrivals(first, last);
    }
}

void MessageView::announce_arrivals(int first, int last) {
    // Without a reader nobody is told: no interfaces are made for it.
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
    if (list == nullptr) {
        return;
    }
    for (int i = first; i <= last; ++i) {
        if (QAccessibleInterface* row = list->child(i)) {
            QAccessibleEvent added(row, QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&added);
        }
    }
    // Qt has no announcement yet: where the timeline itself has focus, the
    // change of its description is what a reader speaks.
    if (hasFocus()) {
        // After a batch this holds the text of its last message, so that is the one spoken.
        setAccessibleDescription(
            model_->data(model_->index(last), Qt::AccessibleTextRole).toString());
    }
}

void MessageView::rows_removed(int first, int last) {
    const TimelineScrollBar::Hold hold(*bar_);
    // rows_ and tops_ still describe the state before the removal, so the anchor can be read here.
    // If its own message is among those removed, restore() finds no match and leaves the position
    // alone.
    const Anchor kept = anchor();
    for (int i = first; i <= last; ++i) {
        items_.remove(rows_[size_t(i)].uid);
    }
    rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
    // Rows below the gap move up: with row 8 current, removing 2 to 4 makes it row 5. A current
    // row that was itself removed becomes none.
    if (current_ > last) {
        current_ -= last - first + 1;
    } else if (current_ >= first) {
        current_ = -1;
    }
    update_pills();
    update_geometry();
    restore(kept);
    viewport()->update();
    update_unseen();
}

void MessageView::model_reset() {
    // What played belongs to the messages that went.
    media_->voice().stop();
    const TimelineScrollBar::Hold hold(*bar_);
    rows_.clear();
    items_.clear();
    current_ = -1;
    pressed_row_ = -1;
    // Zero means no message here. next_uid_ is not reset, so an old uid cannot match one of the
    // new rows.
    divider_uid_ = 0;
    unseen_uid_ = 0;
    const int count = model_ ? model_->rowCount() : 0;
    rows_.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        rows_.push_back(make_row(i));
    }
    update_pills();
    update_geometry();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    update_unseen();
}

void MessageView::data_changed(int first, int last) {
    const TimelineScrollBar::Hold hold(*bar_);
    const Anchor kept = anchor();
    // The range is limited to the rows held, so indices outside it are ignored.
    for (int i = std::max(0, first); i <= last && i < int(rows_.size()); ++i) {
        items_.remove(rows_[size_t(i)].uid);
        // A changed time can move the message to another day, so the day is read again before
        // update_pills() runs.
        rows_[size_t(i)].day = message_day(model_->record(i));
        measure(rows_[size_t(i)], i);
    }
    update_pills();
    update_geometry();
    restore(kept);
    viewport()->update();
}

// Layout

int MessageView::row_width() const {
    return std::max(1, viewport()->width() - 2 * MARGIN_X);
}

// A row width of 900 gives min(650, 888) = 650 and one of 500 gives 488. In a tiny view the result
// can be negative; MessageItem raises it to its own minimum.
int MessageView::layout_width() const {
    // Boxes never grow past the widest bubble, so a wider view lays nothing out again.
    return std::min(MessageItem::BUBBLE_MAX_WIDTH, row_width() - 2 * MessageItem::MARGIN_X);
}

MessageView::Row MessageView::make_row(int index) {
    Row row;
    row.uid = next_uid_++;
    row.day = message_day(model_->record(index));
    measure(row, index);
    return row;
}

// Lays the message out once for its height and offers the result to the cache, which owns it from
// then on and may drop it later. The width is recorded so that item() can repeat the same layout.
void MessageView::measure(Row& row, int index) {
    measured_width_ = layout_width();
    auto* laid_out = new MessageItem(model_->record(index), measured_width_, *fonts_, config_);
    row.height = laid_out->height();
    items_.insert(row.uid, laid_out);
}

void MessageView::remeasure_all() {
    items_.clear();
    for (size_t i = 0; i < rows_.size(); ++i) {
        measure(rows_[i], int(i));
    }
    measured_width_ = layout_width();
}

void MessageView::update_pills(size_t from) {
    // The rows above `from` keep their pills unless none of them knows its
    // day: a first known day below changes theirs.
    if (from > rows_.size() || (from > 0 && !fixed_date_ && !rows_[from - 1].shown_day.isValid())) {
        from = 0;
    }
    if (fixed_date_) {
        for (size_t i = from; i < rows_.size(); ++i) {
            // A fixed date is one pill above the first row, so appended rows get none.
            rows_[i].pill = i == 0;
        }
        return;
    }
    QDate first_known;
    // Needed only when starting at the top; further down, the row before has a shown day to carry
    // on from.
    for (size_t i = 0; from == 0 && i < rows_.size(); ++i) {
        if (rows_[i].day.isValid()) {
            first_known = rows_[i].day;
            break;
        }
    }
    // A message without a readable time belongs to the day before it; those
    // at the very top to the first day the timeline knows.
    QDate previous = from > 0 ? rows_[from - 1].shown_day : QDate();
    for (size_t i = from; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        // With the days unknown, unknown, May 3, unknown, May 4, the first four rows show May 3
        // and the last May 4, so the pills stand at rows 0 and 4.
        row.shown_day = row.day.isValid() ? row.day : (previous.isValid() ? previous : first_known);
        row.pill = row.shown_day.isValid() && (i == 0 || row.shown_day != rows_[i - 1].shown_day);
        previous = row.shown_day;
    }
}

// What stands above the message inside its block: first the date pill, then the unread divider,
// each followed by a spacing. paintEvent() draws them by the same arithmetic.
int MessageView::head_height(size_t row) const {
    const Row& r = rows_[row];
    return (r.pill ? pill_height_ + SPACING : 0) +
           (r.uid == divider_uid_ ? divider_height_ + SPACING : 0);
}

int MessageView::block_height(size_t row) const {
    return head_height(row) + rows_[row].height;
}

int MessageView::message_top(size_t row) const {
    return tops_[row] + head_height(row);
}

// Recomputes the block tops from `from` on, then the content height and the scroll range. It reads
// pills, heights and the divider, so those must be up to date before the call.
void MessageView::update_geometry(size_t from) {
    // The old tops are reused up to `from`, so it may not exceed the tops that exist.
    from = std::min({from, rows_.size(), tops_.size()});
    tops_.resize(rows_.size());
    int y = from > 0 ? tops_[from - 1] + block_height(from - 1) + SPACING : MARGIN_Y;
    for (size_t i = from; i < rows_.size(); ++i) {
        tops_[i] = y;
        y += block_height(i) + SPACING;
    }
    if (!rows_.empty()) {
        // The loop adds a spacing after the last block too, where nothing follows it.
        y -= SPACING;
    } else if (fixed_date_) {
        y += pill_height_;
    }
    content_height_ = y + MARGIN_Y;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // Content 1000 high in a view of 400 scrolls from 0 to 600. Shrinking the range makes Qt clamp
    // the value, which is why callers restore their anchor afterwards.
    bar->setRange(0, std::max(0, content_height_ - viewport()->height()));
}

// Finds the first row whose block ends below y, or the row count when there is none. With tops 3,
// 60, 120 and blocks 50 high, y = 55 first lands on row 0, which ends at 53, and moves on to row
// 1. The binary search relies on tops_ being in ascending order.
int MessageView::first_row_below(int y) const {
    auto it = std::upper_bound(tops_.begin(), tops_.end(), y);
    size_t i = it == tops_.begin() ? 0 : size_t(it - tops_.begin() - 1);
    while (i < rows_.size() && tops_[i] + block_height(i) <= y) {
        ++i;
    }
    return int(i);
}

MessageView::Anchor MessageView::anchor() const {
    Anchor a;
    a.bottom = at_bottom();
    const int value = verticalScrollBar()->value();
    const int row = first_row_below(value);
    if (row < int(rows_.size())) {
        a.uid = rows_[size_t(row)].uid;
        // Measured to the message and not to its block, so a pill or divider appearing above it
        // does not shift the message. A message at 480 with the bar at 500 has the offset -20.
        a.offset = message_top(size_t(row)) - value;
    }
    return a;
}

// Puts the view back at the bottom or puts the anchored message back at its offset. With offset
// -20 and the message moved from 480 to 780, the bar goes to 780 + 20 = 800, so the message stays
// still on screen.
void MessageView::restore(const Anchor& a) {
    QScrollBar* bar = verticalScrollBar();
    if (a.bottom) {
        bar->setValue(bar->maximum());
        return;
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].uid == a.uid) {
            // The rows moved under the view and the view follows them: what
            // is on screen stays, so nothing may be moved by scrolling.
            compensating_ = true;
            bar->setValue(message_top(i) - a.offset);
            compensating_ = false;
            return;
        }
    }
}

// The cache owns the returned item, and a later miss can evict it, so the reference is for
// immediate use and must not be stored.
const MessageItem& MessageView::item(int row) const {
    const Row& r = rows_[size_t(row)];
    if (MessageItem* cached = items_.object(r.uid)) {
        return *cached;
    }
    // Uses the width the rows were measured with, so the rebuilt item has the height that tops_
    // was computed from.
    auto* laid_out = new MessageItem(model_->record(row), measured_width_, *fonts_, config_);
    items_.insert(r.uid, laid_out);
    return *laid_out;
}

// Scrolling and rows

bool MessageView::at_bottom() const {
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void MessageView::scroll_to_bottom() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

int MessageView::row_of(quint64 uid) const {
    // Searched from the end: the rows asked for are the newest ones.
    for (size_t i = rows_.size(); uid != 0 && i-- > 0;) {
        if (rows_[i].uid == uid) {
            return int(i);
        }
    }
    return -1;
}

void MessageView::set_unread_from(int row) {
    // A row out of range, such as -1, becomes uid 0 and takes the divider away.
    const quint64 uid = row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].uid : 0;
    if (uid == divider_uid_) {
        return;
    }
    const TimelineScrollBar::Hold hold(*bar_);
    const Anchor kept = anchor();
    divider_uid_ = uid;
    update_geometry();
    restore(kept);
    viewport()->update();
}

int MessageView::unread_from() const {
    return row_of(divider_uid_);
}

void MessageView::show_unread() {
    const int row = unread_from();
    QScrollBar* bar = verticalScrollBar();
    // When the divider lies too near the end to be brought to the top of the view, the bottom
    // shows it together with all that follows.
    if (row < 0 || tops_[size_t(row)] - MARGIN_Y >= bar->maximum()) {
        scroll_to_bottom();
        return;
    }
    bar->setValue(tops_[size_t(row)] - MARGIN_Y);
    // Counting starts at the divider, and update_unseen() then skips what is already in view: of
    // five unread messages with two tops visible, three are reported.
    unseen_uid_ = rows_[size_t(row)].uid;
    update_unseen();
}

void MessageView::jump_to_unseen() {
    const int row = row_of(unseen_uid_);
    if (row < 0) {
        return;
    }
    verticalScrollBar()->setValue(
        std::min(verticalScrollBar()->maximum(), std::max(0, tops_[size_t(row)] - MARGIN_Y)));
    update_unseen();
}

// Moves the unseen mark past the messages now in view and reports how many remain. Of 20 rows with
// the mark at 15, seeing the tops of 15 and 16 moves it to 17 and leaves 3. At the bottom, or
// without a mark, the count is 0.
void MessageView::update_unseen() {
    int row = row_of(unseen_uid_);
    if (row >= 0 && !at_bottom()) {
        // A message whose top is in view has been seen.
        const int bottom = verticalScrollBar()->value() + viewport()->height();
        while (row < int(rows_.size()) && message_top(size_t(row)) < bottom) {
            ++row;
        }
    } else {
        row = int(rows_.size());
    }
    unseen_uid_ = row < int(rows_.size()) ? rows_[size_t(row)].uid : 0;
    const int count = int(rows_.size()) - row;
    // This runs on scrolling while a mark is set, so an unchanged count returns before touching
    // the button or emitting the signal.
    if (count == unseen_count_) {
        return;
    }
    unseen_count_ = count;
    new_messages_->setText(NEW_MESSAGES + QStringLiteral(" (") + QString::number(count) +
                           QLatin1Char(')'));
    new_messages_->setAccessibleName(new_messages_->text());
    // Shown before it is placed, because place_button() returns early for a hidden button.
    new_messages_->setVisible(count > 0);
    place_button();
    Q_EMIT unseen_changed(count);
}

void MessageView::place_button() {
    if (!new_messages_->isVisible()) {
        return;
    }
    // The count in the text changes the button's width, so it is sized before it is centred.
    new_messages_->adjustSize();
    const QRect area = viewport()->geometry();
    // QRect::bottom() is the last pixel inside, hence the + 1: in a viewport 600 high at the top
    // of the view, a button 30 high starts at 600 - 12 - 30 = 558.
    new_messages_->move(area.left() + (area.width() - new_messages_->width()) / 2,
                        area.bottom() + 1 - BUTTON_MARGIN - new_messages_->height());
    new_messages_->raise();
}

void MessageView::set_current_row(int row) {
    // A row out of range means no current row, stored as -1.
    if (row < -1 || row >= int(rows_.size())) {
        row = -1;
    }
    if (row == current_) {
        return;
    }
    current_ = row;
    viewport()->update();
    announce_focus();
    Q_EMIT current_row_changed(current_);
}

// The message's box in viewport coordinates, without the row's margins, pill and divider. It can
// lie outside the viewport, which is how callers tell that a row is scrolled away.
QRect MessageView::visual_rect(int row) const {
    if (row < 0 || row >= int(rows_.size())) {
        return {};
    }
    const MessageItem& laid_out = item(row);
    return QRect(
        QPoint(MARGIN_X + laid_out.box_left(row_width()),
               message_top(size_t(row)) + MessageItem::MARGIN_Y - verticalScrollBar()->value()),
        laid_out.box_size());
}

int MessageView::row_at(const QPoint& point) const {
    const int row = first_row_below(point.y() + verticalScrollBar()->value());
    if (row >= int(rows_.size())) {
        return -1;
    }
    // first_row_below() also answers for gaps, pills and the space beside a box, so the box itself
    // has to contain the point.
    return visual_rect(row).contains(point) ? row : -1;
}

std::optional<QString> MessageView::date_pill_before(int row) const {
    if (row < 0 || row >= int(rows_.size()) || !rows_[size_t(row)].pill) {
        return std::nullopt;
    }
    return fixed_date_ ? *fixed_date_ : date_pill_text(rows_[size_t(row)].shown_day);
}

QString MessageView::day_label(int row) const {
    if (row < 0 || row >= int(rows_.size())) {
        return {};
    }
    if (fixed_date_) {
        return *fixed_date_;
    }
    const QDate day = rows_[size_t(row)].shown_day;
    return day.isValid() ? date_pill_text(day) : QString();
}

void MessageView::copy_row(int row) const {
    // Also covers the copy shortcut with no current row, where -1 arrives here.
    if (!model_ || row < 0 || row >= model_->rowCount()) {
        return;
    }
    QGuiApplication::clipboard()->setText(
        model_->data(model_->index(row), Qt::DisplayRole).toString());
}

void MessageView::set_search(const TextMatcher& matcher) {
    search_ = matcher;
    // The match index counted hits of the former search, so it is forgotten together with its
    // message.
    match_uid_ = 0;
    match_index_ = -1;
    viewport()->update();
}

void MessageView::set_current_match(int row, int index) {
    const bool shown = row >= 0 && row < int(rows_.size());
    match_uid_ = shown ? rows_[size_t(row)].uid : 0;
    match_index_ = shown ? index : -1;
    viewport()->update();
    if (!shown) {
        return;
    }
    QRect rect = match_rect(row, index);
    // A match that has no rectangle of its own falls back to the whole message box.
    if (rect.isEmpty()) {
        rect = visual_rect(row);
    }
    if (rect.top() < 0 || rect.bottom() >= viewport()->height()) {
        QScrollBar* bar = verticalScrollBar();
        // The rectangle is relative to the viewport, so its centre is added to the bar's value. At
        // 1000, with the centre at 900 in a view of 600, the bar goes to 1600 and the match stands
        // at 300.
        bar->setValue(bar->value() + rect.center().y() - viewport()->height() / 2);
    }
}

QRect MessageView::match_rect(int row, int index) const {
    if (search_.empty() || row < 0 || row >= int(rows_.size()) || index < 0) {
        return {};
    }
    // Searches the same message_body() text that MessageItem lays out, so the ranges fit the drawn
    // text.
    const std::vector<TextRange> found = search_.matches(message_body(model_->record(row)));
    if (index >= int(found.size())) {
        return {};
    }
    return item(row)
        .body_rect(found[size_t(index)])
        .translated(visual_rect(row).topLeft())
        .toAlignedRect();
}

std::vector<TextBlock::Mark> MessageView::search_marks(int row) const {
    std::vector<TextBlock::Mark> marks;
    if (search_.empty()) {
        return marks;
    }
    const std::vector<TextRange> found = search_.matches(message_body(model_->record(row)));
    const bool has_current = rows_[size_t(row)].uid == match_uid_;
    marks.reserve(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        // The index alone would mark that hit in other messages too, so the uid must match as
        // well.
        const bool current = has_current && int(i) == match_index_;
        marks.push_back({found[i], QColor(current ? SEARCH_CURRENT : SEARCH_MATCH), QColor(TEXT)});
    }
    return marks;
}

void MessageView::ensure_visible(int row) {
    if (row < 0 || row >= int(rows_.size())) {
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    const int top = message_top(size_t(row));
    const int bottom = tops_[size_t(row)] + block_height(size_t(row));
    if (top < bar->value()) {
        // Scrolling up stops at the message itself, so a pill or divider above it may stay out of
        // view.
        bar->setValue(top - MARGIN_Y);
    } else if (bottom > bar->value() + viewport()->height()) {
        // Brings the block's end just above the view's lower edge: an end at 900 in a view of 600
        // puts the bar at 300 plus the margin.
        bar->setValue(bottom + MARGIN_Y - viewport()->height());
    }
}

void MessageView::announce_focus() {
    // While the timeline takes the focus, the row is told after it.
    if (taking_focus_ || !hasFocus() || current_ < 0 || !QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent event(this, QAccessible::Focus);
    // The child number is the row number, as MessageViewAccessible::child() counts them.
    event.setChild(current_);
    QAccessible::updateAccessibility(&event);
}

void MessageView::refresh_fonts() {
    const TimelineScrollBar::Hold hold(*bar_);
    fonts_ = std::make_unique<MessageFonts>(font());
    // One pill's height stands for all of them. Both heights have to be renewed before
    // update_geometry(), which adds them into the tops.
    pill_height_ = DatePill(today_text(), *fonts_).height();
    divider_height_ = UnreadDivider(*fonts_).height();
    if (model_ && !rows_.empty()) {
        const Anchor kept = anchor();
        remeasure_all();
        update_geometry();
        restore(kept);
    } else {
        update_geometry();
    }
    viewport()->update();
}

void MessageView::show_menu(int row, const QPoint& global) {
    // popup() returns at once, and messages may arrive or go while the menu is open. The
    // persistent index follows its message and turns invalid when that is removed.
    const QPersistentModelIndex index = model_->index(row);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("messageMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(COPY_TEXT);
    copy->setObjectName(QStringLiteral("copyText"));
    connect(copy, &QAction::triggered, this, [this, index] {
        if (index.isValid()) {
            copy_row(index.row());
        }
    });
    menu->popup(global);
}

// Events

void MessageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    // The viewport is declared opaque, so Qt clears nothing and the whole exposed area must be
    // filled here.
    painter.fillRect(exposed, QColor(SURFACE));
    const int scrolled = verticalScrollBar()->value();
    const int top = scrolled + exposed.top();
    // Content coordinates, exclusive: QRect::bottom() names the last exposed pixel, hence the + 1.
    const int bottom = scrolled + exposed.bottom() + 1;
    const int width = row_width();
    if (rows_.empty() && fixed_date_) {
        painter.translate(MARGIN_X, 0);
        DatePill(*fixed_date_, *fonts_).paint(painter, MARGIN_Y - scrolled, width);
        return;
    }
    // Starts at the first block reaching into the exposed area and stops at the first one below
    // it, so the cost follows what is visible and not the length of the timeline.
    for (int i = first_row_below(top); i < int(rows_.size()) && tops_[size_t(i)] < bottom; ++i) {
        if (rows_[size_t(i)].pill) {
            painter.save();
            painter.translate(MARGIN_X, 0);
            // The pill flag was just checked for this row, so the optional holds a value.
            const QString day = *date_pill_before(i);
            DatePill(day, *fonts_).paint(painter, tops_[size_t(i)] - scrolled, width);
            painter.restore();
            probe_pill_painted(model_->id(i), day);
        }
        if (rows_[size_t(i)].uid == divider_uid_) {
            painter.save();
            painter.translate(MARGIN_X, 0);
            UnreadDivider(*fonts_).paint(
                painter, message_top(size_t(i)) - divider_height_ - SPACING - scrolled, width);
            painter.restore();
        }
        const MessageItem& laid_out = item(i);
        // The same position as visual_rect(), so clicks and tooltips meet the box where it is
        // painted.
        const QPoint box(MARGIN_X + laid_out.box_left(width),
                         message_top(size_t(i)) + MessageItem::MARGIN_Y - scrolled);
        laid_out.paint(painter, box, search_marks(i),
                       laid_out.attachment() ? media_->live(*laid_out.attachment())
                                             : AttachmentWidget::Live{});
        // The ring needs both a current row and focus, which is why the focus events repaint the
        // viewport.
        if (i == current_ && hasFocus()) {
            paint_focus_ring(painter,
                             QRectF(QRect(box, laid_out.box_size()))
                                 .adjusted(-FOCUS_RING_OFFSET, -FOCUS_RING_OFFSET,
                                           FOCUS_RING_OFFSET, FOCUS_RING_OFFSET),
                             14);
        }
    }
}

void MessageView::resizeEvent(QResizeEvent* event) {
    const TimelineScrollBar::Hold hold(*bar_);
    // Taken before the base class handles the resize, while the bar still has the old range.
    const Anchor kept = anchor();
    QAbstractScrollArea::resizeEvent(event);
    // Above the widest bubble the layout width stays at 650, so widening the view further keeps
    // the heights. The geometry is still updated, because the range depends on the viewport's
    // height.
    if (layout_width() != measured_width_ && !rows_.empty()) {
        remeasure_all();
    }
    update_geometry();
    restore(kept);
    update_unseen();
    place_button();
}

void MessageView::scrollContentsBy(int, int dy) {
    // The viewport paints its own ground, so what stays in view is moved,
    // not painted again.
    if (compensating_) {
        viewport()->update();
    } else {
        viewport()->scroll(0, dy);
    }
    if (unseen_uid_ != 0) {
        update_unseen();
    }
}

void MessageView::mousePressEvent(QMouseEvent* event) {
    pressed_row_ = -1;
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        const int row = row_at(event->position().toPoint());
        if (row >= 0) {
            set_current_row(row);
        }
        // The right button selects the row but does not arm a click.
        if (event->button() == Qt::LeftButton) {
            pressed_row_ = row;
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void MessageView::mouseReleaseEvent(QMouseEvent* event) {
    const int pressed = pressed_row_;
    pressed_row_ = -1;
    if (event->button() == Qt::LeftButton && pressed >= 0) {
        const QPoint point = event->position().toPoint();
        // A click counts when press and release fall on the same row; dragging to another message
        // does nothing.
        if (row_at(point) == pressed) {
            const MessageItem& laid_out = item(pressed);
            const QPoint in_box = point - visual_rect(pressed).topLeft();
            const MessageItem::Part part = laid_out.hit(in_box);
            if (part == MessageItem::Part::Attachment || part == MessageItem::Part::Play) {
                media_->activate(*laid_out.attachment());
            } else if (part == MessageItem::Part::Wave) {
                // The wave wants a point relative to the file block, so the block's origin in the
                // box is subtracted.
                media_->seek(*laid_out.attachment(), laid_out.attachment()->wave_fraction(
                                                         in_box - laid_out.attachment_origin()));
            }
        }
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void MessageView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const int row = row_at(point);
    bool link = false;
    if (row >= 0) {
        const MessageItem& laid_out = item(row);
        const MessageItem::Part part = laid_out.hit(point - visual_rect(row).topLeft());
        // These parts are reported only where there is a file block, so checking them first guards
        // the dereference of attachment().
        link = (part == MessageItem::Part::Attachment || part == MessageItem::Part::Play ||
                part == MessageItem::Part::Wave) &&
               laid_out.attachment()->address().has_value();
    }
    viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void MessageView::wheelEvent(QWheelEvent* event) {
    // Tested before the base class scrolls: the wheel step that reaches the top does not signal, a
    // further one upwards does.
    if (event->angleDelta().y() > 0 &&
        verticalScrollBar()->value() <= verticalScrollBar()->minimum()) {
        Q_EMIT top_overscrolled();
    }
    QAbstractScrollArea::wheelEvent(event);
}

void MessageView::keyPressEvent(QKeyEvent* event) {
    const int count = int(rows_.size());
    if (event->matches(QKeySequence::Copy)) {
        copy_row(current_);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        if (count > 0) {
            // Asking for more than the first row shows, either from row 0 or with no current row,
            // while the bar is already at the top.
            if (current_ <= 0 && verticalScrollBar()->value() <= verticalScrollBar()->minimum()) {
                Q_EMIT top_overscrolled();
            }
            // Without a current row, both Up and Down start at the last message; otherwise they
            // stop at the ends instead of wrapping round.
            set_current_row(current_ < 0 ? count - 1 : std::max(0, current_ - 1));
            ensure_visible(current_);
        }
        event->accept();
        return;
    case Qt::Key_Down:
        if (count > 0) {
            set_current_row(current_ < 0 ? count - 1 : std::min(count - 1, current_ + 1));
            ensure_visible(current_);
        }
        event->accept();
        return;
    case Qt::Key_Home:
        if (count > 0) {
            set_current_row(0);
        }
        // Goes to the very top, where ensure_visible() would leave out the pill above the first
        // message.
        verticalScrollBar()->setValue(0);
        event->accept();
        return;
    case Qt::Key_End:
        if (count > 0) {
            set_current_row(count - 1);
        }
        scroll_to_bottom();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current_ >= 0 && item(current_).attachment()) {
            media_->activate(*item(current_).attachment());
        }
        event->accept();
        return;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void MessageView::contextMenuEvent(QContextMenuEvent* event) {
    int row = current_;
    QPoint global = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse) {
        row = row_at(viewport()->mapFromGlobal(event->globalPos()));
    } else if (row >= 0) {
        // A menu opened from the keyboard has no meaningful pointer position, so it appears at the
        // centre of the current message.
        global = viewport()->mapToGlobal(visual_rect(row).center());
    }
    if (row < 0 || !model_) {
        return;
    }
    set_current_row(row);
    show_menu(row, global);
    event->accept();
}

void MessageView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (current_ < 0 && !rows_.empty()) {
        const int last_visible =
            first_row_below(verticalScrollBar()->value() + viewport()->height() - 1);
        // Keeps announce_focus() quiet inside set_current_row(); the flag falls back when this
        // block ends.
        const QScopedValueRollback taking(taking_focus_, true);
        // first_row_below() returns the row count when the view ends below the last block, hence
        // the limit.
        set_current_row(std::min(last_visible, int(rows_.size()) - 1));
    }
    // The row is read through the lambda when the announcement is made, so a change in between is
    // respected.
    tell_row_focus_later(this, [this] { return current_; });
    viewport()->update();
}

void MessageView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void MessageView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        refresh_fonts();
    }
}

bool MessageView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = row_at(help->pos());
        QString text;
        if (row >= 0) {
            text = item(row).tooltip(help->pos() - visual_rect(row).topLeft());
            // A tooltip of the file block comes first; elsewhere on the message the model's
            // tooltip is used.
            if (text.isEmpty()) {
                text = model_->data(model_->index(row), Qt::ToolTipRole).toString();
            }
        }
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), plain_tooltip(text), viewport(),
                               visual_rect(row));
        }
        // Handled in both cases, so the base class does not process the tooltip event again.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
