/*
 * Draws the inbox's list items and answers their tooltips, with ConversationRow doing the drawing
 * and the hit testing. sizeHint() reserves each item's card height plus the gaps around it, and
 * card_rect() finds the card again inside that item, so the two must agree on the margins. paint()
 * and helpEvent() both start from card_rect() and the same cached fonts, which keeps the tooltip
 * areas on top of what was drawn.
 */
#include "app/pages/conversations/conversation_row_delegate.h"

#include "app/models/conversation_list_model.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/picture_loader.h"
#include "app/widgets/common/plain_tooltip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// Null for an invalid index or another kind of model, a proxy included; the callers check for it.
const ConversationListModel* list_model(const QModelIndex& index) {
    return qobject_cast<const ConversationListModel*>(index.model());
}

} // namespace

ConversationRowDelegate::ConversationRowDelegate(QObject* parent)
    : QAbstractItemDelegate(parent) {}

const ConversationRow::Fonts& ConversationRowDelegate::fonts(const QFont& base) const {
    // One set of fonts is kept and rebuilt when the base font differs. The flag covers the first
    // call, when a default `fonts_` might already compare equal to `base`.
    if (!fonts_ready_ || fonts_.base != base) {
        fonts_ = ConversationRow::Fonts::from(base);
        fonts_ready_ = true;
    }
    return fonts_;
}

QRect ConversationRowDelegate::card_rect(const QRect& item, int row) {
    // In an item at y 200 and 300 wide, row 3's card starts at x 4, y 209 and is 292 wide; row 0's
    // would start at y 212.
    const int top = row == 0 ? LIST_MARGIN_TOP : ROW_SPACING;
    return QRect(item.left() + LIST_MARGIN_X, item.top() + top, item.width() - 2 * LIST_MARGIN_X,
                 ConversationRow::ROW_HEIGHT);
}

QSize ConversationRowDelegate::sizeHint(const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    const ConversationListModel* model = list_model(index);
    const int count = model ? model->rowCount() : 0;
    const int top = index.row() == 0 ? LIST_MARGIN_TOP : ROW_SPACING;
    // rowCount() takes in the loading row, so while that is shown the bottom margin belongs to it
    // and not to the last conversation.
    const int bottom = index.row() == count - 1 ? LIST_MARGIN_BOTTOM : 0;
    const bool loading = model && model->is_loading_row(index.row());
    const int height = loading ? ConversationRow::LOADING_HEIGHT : ConversationRow::ROW_HEIGHT;
    // Width 1: the list stretches every item to its own width.
    return QSize(1, top + height + bottom);
}

void ConversationRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const ConversationListModel* model = list_model(index);
    if (!model || index.row() >= model->rowCount()) {
        return;
    }
    if (model->is_loading_row(index.row())) {
        QRect box = card_rect(option.rect, index.row());
        // card_rect() gives the height of a conversation, which the loading row doesn't have.
        box.setHeight(ConversationRow::LOADING_HEIGHT);
        ConversationRow::paint_loading(*painter, box, fonts(option.font));
        return;
    }
    const ConversationRowContent& row = model->content(index.row());
    const QRect card = card_rect(option.rect, index.row());
    ConversationRow::State state;
    state.hovered = option.state.testFlag(QStyle::State_MouseOver);
    // Whenever the list has focus: a page that gives it focus after a key
    // was not reached by Tab, and still the keyboard is there.
    state.focused = option.state.testFlag(QStyle::State_HasFocus);
    PictureLoader* loader = PictureLoader::instance();
    // Painting takes only what the loader has cached; the page does the fetching. The size follows
    // the painted device's pixel ratio.
    const QPixmap picture =
        row.avatar_url.isEmpty() || loader == nullptr
            ? QPixmap()
            : loader->cached(row.avatar_url,
                             Avatar::picture_size(ConversationRow::AVATAR_SIZE,
                                                  painter->device()->devicePixelRatioF()));
    ConversationRow::paint(*painter, card, row, fonts(option.font), picture, state);
}

bool ConversationRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                        const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
    const ConversationListModel* model = list_model(index);
    // Bounded by conversations rather than rows: the loading row has no content to ask for.
    if (event->type() != QEvent::ToolTip || !model || index.row() >= model->conversation_count()) {
        return QAbstractItemDelegate::helpEvent(event, view, option, index);
    }
    const ConversationRowContent& row = model->content(index.row());
    const QRect card = card_rect(option.rect, index.row());
    const ConversationRow::Geometry geometry =
        ConversationRow::layout(row, card.width(), fonts(option.font));
    // The geometry starts at the card's own corner: with the card at (4, 209), a pointer at (20,
    // 215) is tested as (16, 6).
    const ConversationRow::Part part =
        ConversationRow::part_at(geometry, event->pos() - card.topLeft());
    const QString text = ConversationRow::tooltip(row, part);
    // Hiding the tip here keeps a neighbouring part's text from staying up over a part that has
    // none.
    if (text.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // Back in viewport coordinates, as showText() expects; the tip closes once the pointer leaves
    // this area.
    const QRect area = ConversationRow::part_rect(geometry, part).translated(card.topLeft());
    QToolTip::showText(event->globalPos(), plain_tooltip(text), view->viewport(), area);
    return true;
}
