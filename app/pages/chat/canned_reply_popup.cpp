/*
 * Keeps a list of canned replies in step with a text field it watches from outside. Each change of
 * the field's text or cursor runs follow_text, which hides the list or refills, filters, places
 * and shows it. While the list is visible, eventFilter takes the navigation keys from the field
 * and turns them into step, choose or close_list. These share dismissed_, the field text for which
 * the list must stay closed; it has to be set before a chosen reply is emitted, because the
 * receiver may change the field at once.
 */
#include "app/pages/chat/canned_reply_popup.h"

#include "app/conversation/open_conversation.h"
#include "app/models/canned_reply_model.h"
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <algorithm>

namespace {

constexpr int PADDING = 10;
constexpr int GAP = 14;

// A row as wide as the list: the shortcode at the leading edge in a muted
// colour, the reply beside it on one line, each in its own direction and
// cut with "…" at its own end.
class CannedRow : public QStyledItemDelegate {
public:
    explicit CannedRow(QListView* view)
        : QStyledItemDelegate(view)
        , view_(view) {}

    // The viewport's width, not the text's, sets the row width, so a long reply is elided in paint
    // instead of widening the list.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {view_->viewport()->width(), QStyledItemDelegate::sizeHint(option, index).height()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem panel(option);
        initStyleOption(&panel, index);
        // With the text cleared, the style draws just the row's background and state; both texts
        // are then painted by draw.
        panel.text.clear();
        QStyle* style = view_->style();
        style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, view_);

        const QFontMetricsF metrics(option.font);
        const QRect area = option.rect.adjusted(PADDING, 0, -PADDING, 0);
        const bool rtl = option.direction == Qt::RightToLeft;
        const QString code = index.data(CannedReplyModel::SHORTCODE_ROLE).toString();
        const QString message = index.data(CannedReplyModel::MESSAGE_ROLE).toString().simplified();
        int used = 0;
        painter->save();
        if (!code.isEmpty()) {
            // The added pixel makes up for int() cutting the fraction: an advance of 60.4 gives
            // 61, so the code is not elided for lack of a fraction. In an area 400 wide the code
            // gets at most 140.
            const int width =
                int(std::min(metrics.horizontalAdvance(code) + 1, area.width() * 0.35));
            const QRect box =
                rtl ? QRect(area.right() + 1 - width, area.top(), width, area.height())
                    : QRect(area.left(), area.top(), width, area.height());
            painter->setPen(option.palette.color(QPalette::PlaceholderText));
            draw(painter, box, metrics, code);
            used = width + GAP;
        }
        // A code 61 wide takes 61 + 14 = 75 from the leading side; without a code, used stays 0
        // and the reply has the whole row.
        const QRect box = rtl ? area.adjusted(0, 0, -used, 0) : area.adjusted(used, 0, 0, 0);
        // The tint behind the current row marks it; the text keeps its colour.
        painter->setPen(option.palette.color(QPalette::Text));
        draw(painter, box, metrics, message);
        painter->restore();
    }

private:
    // At the list's leading edge, in the text's own direction.
    void draw(QPainter* painter, const QRect& box, const QFontMetricsF& metrics,
              const QString& text) const {
        painter->setLayoutDirection(text_direction(text));
        painter->drawText(box, int(application_side(Qt::AlignLeading) | Qt::AlignVCenter),
                          elided_display_text(metrics, display_text(text), box.width()));
    }

    QListView* view_;
};

} // namespace

CannedReplyPopup::CannedReplyPopup(OpenConversation& conversation, QTextEdit& edit, QWidget* host)
    : QListView(host)
    , conversation_(conversation)
    , edit_(edit)
    , model_(new CannedReplyModel(this)) {
    setObjectName(QStringLiteral("cannedPopup"));
    setModel(model_);
    setItemDelegate(new CannedRow(this));
    setResizeMode(QListView::Adjust);
    // If a click could move the focus here, the field's FocusOut would hide the list through
    // eventFilter.
    setFocusPolicy(Qt::NoFocus);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    hide();
    edit_.installEventFilter(this);
    // One keystroke can raise both signals, so follow_text must bear running twice on the same
    // state. The cursor counts by itself because the query ends at it.
    connect(&edit_, &QTextEdit::textChanged, this, &CannedReplyPopup::follow_text);
    connect(&edit_, &QTextEdit::cursorPositionChanged, this, &CannedReplyPopup::follow_text);
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex& index) { choose(index.row()); });
}

void CannedReplyPopup::follow_text() {
    const QString text = edit_.toPlainText();
    // The null check matters for an emptied field: an empty QString equals a null one, so without
    // it the method would return here and leave the list open after the "/" was deleted.
    if (!dismissed_.isNull() && text == dismissed_) {
        return;
    }
    dismissed_ = QString();
    const int cursor = edit_.textCursor().position();
    // With "/hello" and the cursor at 4 the query is "hel". At cursor 0 the length is -1 and mid
    // returns the whole rest, which the cursor test below discards.
    const QString query = text.mid(1, cursor - 1);
    if (!text.startsWith(QLatin1Char('/')) || cursor < 1 || query.contains(QChar::LineSeparator) ||
        query.contains(QChar::ParagraphSeparator) || query.contains(QLatin1Char('\n'))) {
        hide();
        return;
    }
    // The replies are fetched on opening; while the list stays open, further typing just changes
    // the query.
    if (isHidden()) {
        model_->set_replies(conversation_.canned());
    }
    model_->set_query(query);
    if (model_->rowCount() == 0) {
        hide();
        return;
    }
    // Each pass selects the first row again, since the earlier row number may now stand for
    // another reply.
    setCurrentIndex(model_->index(0));
    place();
    show();
    raise();
}

// Needs a host that is an ancestor of the field, as mapTo requires. Three rows of 24 with a chrome
// of 12 make a height of 84; above a field whose top is 600 the list starts at 600 - 84 - 4 = 512.
void CannedReplyPopup::place() {
    QWidget* host = parentWidget();
    const QRect field(edit_.mapTo(host, QPoint(0, 0)), edit_.size());
    const int rows = std::min(model_->rowCount(), MAX_ROWS);
    const int row_height = std::max(sizeHintForRow(0), fontMetrics().height());
    const int chrome = 2 * frameWidth() + 10;
    const int width = std::min(field.width(), MAX_WIDTH);
    // At the field's leading edge: the right one in a right-to-left layout.
    const int x = host->isRightToLeft() ? field.right() + 1 - width : field.left();
    const int height = rows * row_height + chrome;
    setGeometry(x, std::max(0, field.top() - height - 4), width, height);
}

// Stops at both ends without wrapping. std::clamp needs last to be at least 0, which holds because
// follow_text shows the list when there is a row to show.
void CannedReplyPopup::step(int by) {
    const int last = model_->rowCount() - 1;
    const int row = std::clamp(currentIndex().row() + by, 0, last);
    setCurrentIndex(model_->index(row));
    scrollTo(currentIndex());
}

void CannedReplyPopup::choose(int row) {
    // An empty message just closes the list, and the typed text stays in the field.
    const QString message = model_->message(row);
    close_list();
    if (!message.isEmpty()) {
        // What the reply puts into the field is no "/" typed by the operator.
        dismissed_ = message;
        Q_EMIT chosen(message);
    }
}

// Remembering the text keeps follow_text from reopening the list when merely the cursor moves.
void CannedReplyPopup::close_list() {
    dismissed_ = edit_.toPlainText();
    hide();
}

bool CannedReplyPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &edit_ && isVisible()) {
        // The list's keys are the field's while it is open, before any shortcut.
        if (event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter ||
                key == Qt::Key_Up || key == Qt::Key_Down) {
                // Accepting the override makes Qt deliver the key as an ordinary KeyPress, handled
                // below, instead of triggering a shortcut bound to it.
                event->accept();
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Up:
                step(-1);
                return true;
            case Qt::Key_Down:
                step(1);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                choose(currentIndex().row());
                return true;
            case Qt::Key_Escape:
                close_list();
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) {
            // Unlike close_list, this leaves dismissed_ alone, so the list can return with the
            // next change in the field.
            hide();
        }
    }
    return QListView::eventFilter(watched, event);
}
