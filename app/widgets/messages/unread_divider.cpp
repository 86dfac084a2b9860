/*
 * Paints a centred caption with a rule on each side. The caption is laid out once in the
 * constructor, and height() and paint() use the same margins, so the row reserved fits what is
 * drawn.
 */
#include "app/widgets/messages/unread_divider.h"

#include "app/styles/palette.h"
#include "app/widgets/messages/message_fonts.h"

#include <QPainter>

namespace {
constexpr int ROW_MARGIN = 6;
constexpr int GAP = 10;
constexpr int RULE_INSET = 12;
} // namespace

const QString UnreadDivider::TEXT = QStringLiteral("پیام‌های خوانده‌نشده");

// The wide limit keeps the caption from being shortened.
UnreadDivider::UnreadDivider(const MessageFonts& fonts)
    : text_(TEXT, fonts.caption_bold, 10000, TextBlock::Mode::Elide) {}

int UnreadDivider::height() const {
    return ROW_MARGIN + int(text_.height()) + ROW_MARGIN;
}

// In a row of 400 a caption 100 wide starts at 150, with rules from 12 to 140 and from 260 to 388.
void UnreadDivider::paint(QPainter& painter, int top, int row_width) const {
    const qreal width = text_.width();
    const qreal left = (row_width - width) / 2;
    const qreal middle = top + ROW_MARGIN + text_.height() / 2;
    painter.save();
    const QColor colour(PRIMARY);
    // The caption is drawn with this pen too.
    painter.setPen(QPen(colour, 1));
    // In a narrow row the rules are left out, as their ends would meet or cross.
    if (left - GAP > RULE_INSET) {
        painter.drawLine(QPointF(RULE_INSET, middle), QPointF(left - GAP, middle));
        painter.drawLine(QPointF(left + width + GAP, middle),
                         QPointF(row_width - RULE_INSET, middle));
    }
    text_.draw(painter, QPointF(left, top + ROW_MARGIN), width);
    painter.restore();
}
