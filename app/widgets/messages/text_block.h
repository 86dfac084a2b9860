#pragma once

// One text of a painted timeline item: laid out once for a width, in the
// direction of its own script (right to left, and at the right edge, when it
// holds Persian or Arabic letters), drawn as plain text.

#include "app/utils/text_search.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QPointF;
class QTextLayout;

class TextBlock {
public:
    // Wrap breaks at word boundaries, and inside a word longer than the
    // width; Elide keeps one line and shortens it at its logical end.
    enum class Mode { Wrap, Elide };

    TextBlock() = default;
    TextBlock(const QString& text, const QFont& font, qreal max_width, Mode mode);

    bool empty() const { return text_.isEmpty(); }
    // Widest line and total height.
    QSizeF size() const { return size_; }
    qreal width() const { return size_.width(); }
    qreal height() const { return size_.height(); }
    bool right_to_left() const { return rtl_; }
    bool elided() const { return elided_; }
    // A line was broken because the text was wider than the box.
    bool wrapped() const { return wrapped_; }
    // The whole text, also when it is drawn shortened.
    const QString& text() const { return text_; }

    // Draws at `top_left`, each line at the side of its direction within a
    // box `box_width` wide and as high as the block; nothing outside it.
    void draw(QPainter& painter, const QPointF& top_left, qreal box_width) const;

    // A part of the text (a range of text()) drawn over a ground of its own
    // and in its own ink.
    struct Mark {
        TextRange range;
        QColor ground;
        QColor ink;
    };
    void draw(QPainter& painter, const QPointF& top_left, qreal box_width,
              const std::vector<Mark>& marks) const;
    // Where a part of the text is drawn, from the block's top left in a box
    // `box_width` wide: one rectangle per line it is on; none for a part
    // that is not shown.
    std::vector<QRectF> range_rects(const TextRange& range, qreal box_width) const;

private:
    void draw_lines(QPainter& painter, const QPointF& top_left, qreal box_width) const;
    // The index in the laid-out text of an index of text().
    qsizetype shown_index(qsizetype index) const;
    void lay_out(const QString& shown, const QFont& font, qreal max_width, Mode mode);
    // Whether the one-line text laid out is wider than the box.
    bool overflows(const QString& shown, const QFont& font, qreal max_width) const;

    QString text_;
    QSizeF size_;
    bool rtl_ = false;
    bool elided_ = false;
    bool wrapped_ = false;
    std::shared_ptr<QTextLayout> layout_;
};
