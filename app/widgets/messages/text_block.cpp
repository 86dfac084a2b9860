#include "app/widgets/messages/text_block.h"

#include "app/utils/text_direction.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

TextBlock::TextBlock(const QString& text, const QFont& font, qreal max_width, Mode mode)
    : text_(text)
    , rtl_(contains_rtl(text)) {
    if (text.isEmpty()) {
        return;
    }
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (mode == Mode::Wrap) {
        // QTextLayout breaks lines only at the Unicode line separator.
        shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
        lay_out(shown, font, max_width, mode);
        return;
    }
    // A one-line text shows its line breaks as blanks.
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    lay_out(shown, font, max_width, mode);
    if (overflows(shown, font, max_width)) {
        shown = elided_display_text(QFontMetricsF(font), shown, max_width);
        elided_ = true;
        lay_out(shown, font, max_width, mode);
    }
}

bool TextBlock::overflows(const QString& shown, const QFont& font, qreal max_width) const {
    // The laid-out line has measured the text already; its advance leaves
    // out blanks at the end, and a line separator makes more lines, so
    // those texts are measured whole by the font.
    if (layout_->lineCount() == 1 && !shown.back().isSpace()) {
        return layout_->lineAt(0).horizontalAdvance() > max_width;
    }
    return QFontMetricsF(font).horizontalAdvance(shown) > max_width;
}

void TextBlock::lay_out(const QString& shown, const QFont& font, qreal max_width, Mode mode) {
    layout_ = std::make_shared<QTextLayout>(shown, font);
    QTextOption option;
    option.setTextDirection(text_direction(text_));
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(mode == Mode::Wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                          : QTextOption::NoWrap);
    layout_->setTextOption(option);
    layout_->setCacheEnabled(true);
    qreal y = 0;
    qreal widest = 0;
    wrapped_ = false;
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(std::max<qreal>(1, max_width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
        const int end = line.textStart() + line.textLength();
        if (end < shown.size() && shown.at(end - 1) != QChar::LineSeparator) {
            wrapped_ = true;
        }
    }
    layout_->endLayout();
    size_ = QSizeF(std::ceil(std::min(widest, std::max<qreal>(1, max_width))), std::ceil(y));
}

void TextBlock::draw(QPainter& painter, const QPointF& top_left, qreal box_width) const {
    if (!layout_) {
        return;
    }
    // Marks stacked on a letter reach far above and below its line: they are
    // cut at the block's box, as a label cuts them, not drawn over the
    // items around it.
    painter.save();
    painter.setClipRect(QRectF(top_left, QSizeF(box_width, size_.height())), Qt::IntersectClip);
    for (int i = 0; i < layout_->lineCount(); ++i) {
        const QTextLine line = layout_->lineAt(i);
        const qreal x = rtl_ ? box_width - line.naturalTextWidth() : 0;
        line.draw(&painter, top_left + QPointF(x, 0));
    }
    painter.restore();
}
