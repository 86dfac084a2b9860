#pragma once

// One message of the timeline, laid out once for a width and painted: a
// centred pill for system events, an amber card for internal notes, a blue
// bubble at the left edge for operators and a white one at the right edge
// for visitors, with the bot header, the file block and the time row.

#include "app/config.h"
#include "app/models/message_record.h"
#include "app/widgets/messages/attachment_widget.h"
#include "app/widgets/messages/text_block.h"

#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QPainter;
struct MessageFonts;

class MessageItem {
public:
    // Margins of the item's row around its box.
    static constexpr int MARGIN_X = 6;
    static constexpr int MARGIN_Y = 3;
    static constexpr int BUBBLE_MAX_WIDTH = 650;
    static constexpr int NOTE_MAX_WIDTH = 620;

    enum class Placement { Left, Right, Center };
    enum class Part { None, Box, Attachment, Play, Wave };

    // `width`: the width the box may take (the row less its margins).
    MessageItem(const QJsonObject& message, int width, const MessageFonts& fonts,
                const AppConfig& config = CONFIG);

    SenderKind kind() const { return kind_; }
    Placement placement() const;
    QSize box_size() const { return box_; }
    // The row's height, margins included.
    int height() const { return box_.height() + 2 * MARGIN_Y; }
    // The box's left edge in a row `row_width` wide.
    int box_left(int row_width) const;

    // `body_marks`: parts of the message's text drawn marked (a search's matches).
    void paint(QPainter& painter, const QPoint& box_top_left,
               const std::vector<TextBlock::Mark>& body_marks = {},
               const AttachmentWidget::Live& live = {}) const;
    // Where a part of the message's text is drawn, in box coordinates; empty
    // when it is not shown.
    QRectF body_rect(const TextRange& range) const;
    // What a point of the box (box coordinates) is over.
    Part hit(const QPoint& in_box) const;
    QString tooltip(const QPoint& in_box) const;
    const std::optional<AttachmentWidget>& attachment() const { return attachment_; }
    // The file block's top-left corner in box coordinates.
    QPoint attachment_origin() const;

private:
    void lay_out_system(const QJsonObject& message, int width, const MessageFonts& fonts);
    void lay_out_note(const QJsonObject& message, int width, const MessageFonts& fonts);
    void lay_out_bubble(const QJsonObject& message, int width, const MessageFonts& fonts,
                        const AppConfig& config);
    void paint_system(QPainter& painter, const std::vector<TextBlock::Mark>& marks) const;
    void paint_note(QPainter& painter, const std::vector<TextBlock::Mark>& marks) const;
    void paint_bubble(QPainter& painter, const std::vector<TextBlock::Mark>& marks,
                      const AttachmentWidget::Live& live) const;
    int attachment_top() const;
    // The text's top left in the box, and the width it is placed in.
    QPointF body_origin() const;
    qreal body_box_width() const;

    SenderKind kind_;
    QSize box_;
    TextBlock body_;
    TextBlock time_;
    TextBlock author_;    // note footer
    TextBlock title_;     // note header, bot header
    TextBlock glyph_;     // note, robot
    TextBlock end_glyph_; // the note's lock
    TextBlock mark_;      // delivered
    bool bot_ = false;
    int content_width_ = 0;
    int header_height_ = 0;
    int meta_height_ = 0;
    std::optional<AttachmentWidget> attachment_;
};
