#pragma once

// Paints the inbox's rows (ConversationRow) from the list model's content.
// The list's margins and the gaps between rows belong to the items, so the
// cards stand where the page's layout puts them: 12 px from the top, 9 px
// apart, 4 px from either side and the bottom.

#include "app/pages/conversations/conversation_row.h"

#include <QAbstractItemDelegate>

class ConversationRowDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    static constexpr int LIST_MARGIN_X = 4;
    static constexpr int LIST_MARGIN_TOP = 12;
    static constexpr int LIST_MARGIN_BOTTOM = 4;
    static constexpr int ROW_SPACING = 9;

    explicit ConversationRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The card of row `row` inside its item's rectangle.
    static QRect card_rect(const QRect& item, int row);

private:
    const ConversationRow::Fonts& fonts(const QFont& base) const;

    mutable ConversationRow::Fonts fonts_;
    mutable bool fonts_ready_ = false;
};
