/*
 * Draws the timeline's day separator and words the day it shows. Height and painting use the same
 * margins and paddings, so a caller can reserve a row and paint into it.
 */
#include "app/widgets/messages/date_pill.h"

#include "app/styles/palette.h"
#include "app/utils/time_labels.h"
#include "app/widgets/messages/message_fonts.h"

#include <QPainter>

namespace {
constexpr int ROW_MARGIN = 8;
constexpr int PAD_X = 11;
constexpr int PAD_Y = 4;
constexpr qreal RADIUS = 11;
} // namespace

DatePill::DatePill(const QString& text, const MessageFonts& fonts)
    : text_(text, fonts.caption, 10000, TextBlock::Mode::Elide) {}

int DatePill::height() const {
    return ROW_MARGIN + PAD_Y + int(text_.height()) + PAD_Y + ROW_MARGIN;
}

void DatePill::paint(QPainter& painter, int top, int row_width) const {
    // The fraction of the text's width is dropped and the left edge is centred in whole pixels:
    // text 60.7 wide gives 60 + 22 = 82, which in a row 400 wide starts at 159.
    const int width = int(text_.width()) + 2 * PAD_X;
    const QRectF pill((row_width - width) / 2, top + ROW_MARGIN, width, text_.height() + 2 * PAD_Y);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(PILL));
    painter.drawRoundedRect(pill, RADIUS, RADIUS);
    painter.setPen(QColor(MUTED));
    text_.draw(painter, pill.topLeft() + QPointF(PAD_X, PAD_Y), text_.width());
    painter.restore();
}

QString date_pill_text(const QDate& day, const QDate& today) {
    if (day == today) {
        return today_text();
    }
    if (day == today.addDays(-1)) {
        return yesterday_text();
    }
    return date_text(day);
}
