/*
 * Draws one elided line of text inside a box and restores the painter afterwards.
 */
#include "app/widgets/common/painted_line.h"

#include "app/utils/text_direction.h"

#include <QFontMetrics>
#include <QPainter>

void draw_painted_line(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                       const QColor& colour, bool rtl, Qt::Alignment side) {
    if (text.isEmpty() || box.width() <= 0) {
        return;
    }
    painter.save();
    // Intersecting keeps any clip the caller has already set.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(colour);
    painter.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const QString shown = elided_display_text(QFontMetricsF(font), text, box.width());
    // AlignAbsolute stops Qt from swapping left and right when the layout direction is right to
    // left.
    painter.drawText(box, int(side | Qt::AlignAbsolute | Qt::AlignVCenter) | Qt::TextSingleLine,
                     shown);
    painter.restore();
}
