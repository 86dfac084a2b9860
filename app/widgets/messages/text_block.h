#pragma once

// One text of a painted timeline item: laid out once for a width, in the
// direction of its own script (right to left, and at the right edge, when it
// holds Persian or Arabic letters), drawn as plain text.

#include <QFont>
#include <QSizeF>
#include <QString>
#include <memory>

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

private:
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
