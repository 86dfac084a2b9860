/*
 * Lays out a text once in the constructor and then only draws or measures that layout. Wrap mode
 * keeps line breaks; Elide mode makes one line, measures it and lays it out again shortened if it
 * is too wide. Both draw overloads clip to the block's box and share draw_lines, while range_rects
 * finds where a part of text_ landed. text_ keeps the original string, so its indexes go through
 * shown_index before they meet the layout. An empty text has no layout, which the public methods
 * test for first.
 */
#include "app/widgets/messages/text_block.h"

#include "app/utils/text_direction.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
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
    // Makes two characters into one, the only replacement here that moves indexes; shown_index
    // must undo exactly this.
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
    // Measured only after a full layout, so a text that fits is laid out once.
    if (overflows(shown, font, max_width)) {
        shown = elided_display_text(QFontMetricsF(font), shown, max_width);
        elided_ = true;
        lay_out(shown, font, max_width, mode);
    }
}

// Needs layout_ built from the same shown text, which must not be empty because its last character
// is read.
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
    // Taken from the original text, so shortening cannot change the direction.
    option.setTextDirection(text_direction(text_));
    // Without AlignAbsolute, Qt would mirror AlignLeft for right-to-left text. Lines stay at the
    // left here, and draw_lines moves them once the box width is known.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(mode == Mode::Wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                          : QTextOption::NoWrap);
    layout_->setTextOption(option);
    // Keeps the shaped glyphs, so repeated draws need not shape the text again.
    layout_->setCacheEnabled(true);
    qreal y = 0;
    qreal widest = 0;
    // Cleared because lay_out can run twice for one block.
    wrapped_ = false;
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(std::max<qreal>(1, max_width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
        // A line that stops before the end of the text was broken either by a separator or for
        // lack of room. In "ab", separator, "cd" the first line ends at 3 and character 2 is the
        // separator, so it does not count as wrapped.
        const int end = line.textStart() + line.textLength();
        if (end < shown.size() && shown.at(end - 1) != QChar::LineSeparator) {
            wrapped_ = true;
        }
    }
    layout_->endLayout();
    // Rounded up to whole pixels and held to the box: a widest line of 120.3 in a box of 200 gives
    // 121.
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
    draw_lines(painter, top_left, box_width);
    painter.restore();
}

void TextBlock::draw_lines(QPainter& painter, const QPointF& top_left, qreal box_width) const {
    for (int i = 0; i < layout_->lineCount(); ++i) {
        const QTextLine line = layout_->lineAt(i);
        const qreal x = rtl_ ? box_width - line.naturalTextWidth() : 0;
        line.draw(&painter, top_left + QPointF(x, 0));
    }
}

// Paints in three passes: the grounds, the whole text over them, then the marked letters again
// through a clip in their own ink. areas runs parallel to marks, so an index fits both.
void TextBlock::draw(QPainter& painter, const QPointF& top_left, qreal box_width,
                     const std::vector<Mark>& marks) const {
    if (!layout_ || marks.empty()) {
        draw(painter, top_left, box_width);
        return;
    }
    painter.save();
    painter.setClipRect(QRectF(top_left, QSizeF(box_width, size_.height())), Qt::IntersectClip);
    std::vector<QPainterPath> areas;
    areas.reserve(marks.size());
    // Keeps the edges of the grounds hard; the outer restore brings the caller's setting back.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Mark& mark : marks) {
        QPainterPath& area = areas.emplace_back();
        for (const QRectF& rect : range_rects(mark.range, box_width)) {
            area.addRect(rect.translated(top_left));
        }
        painter.fillPath(area, mark.ground);
    }
    draw_lines(painter, top_left, box_width);
    // The marked letters again in their own ink, so they read on any ground.
    for (size_t i = 0; i < marks.size(); ++i) {
        // Without a valid ink the letters keep the painter's pen, and an empty area means the
        // range is not on show.
        if (!marks[i].ink.isValid() || areas[i].isEmpty()) {
            continue;
        }
        // Saved for each mark, since clips intersect: without the restore a second mark would be
        // cut down to its overlap with the first.
        painter.save();
        painter.setClipPath(areas[i], Qt::IntersectClip);
        painter.setPen(marks[i].ink);
        draw_lines(painter, top_left, box_width);
        painter.restore();
    }
    painter.restore();
}

// Takes one off for each "\r\n" whose "\r" lies before the index. In "a\r\nb" the letter b moves
// from 3 to 2; a lone "\r" is kept in the layout and not counted.
qsizetype TextBlock::shown_index(qsizetype index) const {
    // The laid-out text has each "\r\n" as one break.
    qsizetype removed = 0;
    for (qsizetype at = text_.indexOf(QLatin1Char('\r')); at >= 0 && at < index;
         at = text_.indexOf(QLatin1Char('\r'), at + 1)) {
        if (at + 1 < text_.size() && text_.at(at + 1) == QLatin1Char('\n')) {
            ++removed;
        }
    }
    return index - removed;
}

std::vector<QRectF> TextBlock::range_rects(const TextRange& range, qreal box_width) const {
    std::vector<QRectF> rects;
    if (!layout_ || range.length <= 0) {
        return rects;
    }
    const qsizetype from = shown_index(range.start);
    const qsizetype to = shown_index(range.end());
    for (int i = 0; i < layout_->lineCount(); ++i) {
        const QTextLine line = layout_->lineAt(i);
        const qsizetype start = std::max<qsizetype>(from, line.textStart());
        const qsizetype end = std::min<qsizetype>(to, line.textStart() + line.textLength());
        // The range does not touch this line.
        if (start >= end) {
            continue;
        }
        const qreal a = line.cursorToX(int(start));
        const qreal b = line.cursorToX(int(end));
        const qreal x = rtl_ ? box_width - line.naturalTextWidth() : 0;
        // In right-to-left text the end lies left of the start, so the smaller x is the left edge:
        // cursors at 90 and 40 give a rectangle 50 wide from 40.
        rects.emplace_back(x + std::min(a, b), line.y(), std::abs(b - a), line.height());
    }
    return rects;
}
