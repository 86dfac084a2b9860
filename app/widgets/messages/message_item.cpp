/*
 * Lays out one message as text blocks and sizes, then paints it and answers hit tests from the
 * same numbers. The constructor picks one of three layouts by sender kind, and that kind later
 * picks the matching paint method. Layout and painting walk the parts in the same order with the
 * same constants, so a change to a spacing or a part has to be made in both. Coordinates are
 * relative to the box's top left; the caller places the box in its row with box_left().
 */
#include "app/widgets/messages/message_item.h"

#include "app/readers/json_values.h"
#include "app/styles/palette.h"
#include "app/utils/plain_text.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/messages/message_fonts.h"

#include <QPainter>

namespace {

const QString BOT_TITLE = QStringLiteral("AI Bot Response");
const QString NOTE_TITLE = QStringLiteral("Internal note (private)");
const QString DEFAULT_AUTHOR = QStringLiteral("Operator");
const QString DELIVERED = QStringLiteral("✓✓");

constexpr int LINE = 1;

// System pill
constexpr int PILL_PAD_X = 12;
constexpr int PILL_PAD_Y = 5;
constexpr int PILL_SPACING = 7;

// Note card
constexpr int NOTE_LEFT = 14;
constexpr int NOTE_TOP = 12;
constexpr int NOTE_BOTTOM = 11;
constexpr int NOTE_SPACING = 7;

// Bubble
constexpr int BUBBLE_X = 13;
constexpr int BUBBLE_TOP = 10;
constexpr int BUBBLE_BOTTOM = 8;
constexpr int BUBBLE_SPACING = 6;
constexpr int META_SPACING = 5;

const QColor SOFT_WHITE(ON_PRIMARY_SOFT);

// Gives the offset from the row's top: an item 14 high in a row of 20 starts 3 below it.
qreal centred(int row_height, qreal item_height) {
    return (row_height - item_height) / 2;
}

} // namespace

MessageItem::MessageItem(const QJsonObject& message, int width, const MessageFonts& fonts,
                         const AppConfig& config)
    : kind_(sender_kind(message)) {
    // At this minimum, 2 * 13 + 2 = 28, a bubble's inner width is 28 - 2 * 14 = 0, so it cannot
    // turn negative in a very narrow view.
    width = std::max(width, 2 * BUBBLE_X + 2);
    // Laid out before the switch because all three layouts read the time's size to share out the
    // width.
    time_ = TextBlock(message_time_text(message), fonts.caption, width, TextBlock::Mode::Elide);
    switch (kind_) {
    case SenderKind::System:
        lay_out_system(message, width, fonts);
        break;
    case SenderKind::Note:
        lay_out_note(message, width, fonts);
        break;
    case SenderKind::Operator:
    case SenderKind::Visitor:
        lay_out_bubble(message, width, fonts, config);
        break;
    }
}

void MessageItem::lay_out_system(const QJsonObject& message, int width, const MessageFonts& fonts) {
    // The text wraps in what the time leaves over. With a width of 400 and a time 30 wide it gets
    // 400 - 24 - 37 = 339; without a time no spacing is reserved either.
    const int time_width = time_.empty() ? 0 : int(time_.width()) + PILL_SPACING;
    body_ = TextBlock(message_body(message), fonts.caption,
                      std::max(1, width - 2 * PILL_PAD_X - time_width), TextBlock::Mode::Wrap);
    const int gap = body_.empty() || time_.empty() ? 0 : PILL_SPACING;
    // The caption font's height is the floor, so a pill with neither text nor time still has one
    // line's height.
    const int inner_height =
        int(std::max({body_.height(), time_.height(), QFontMetricsF(fonts.caption).height()}));
    box_ = QSize(2 * PILL_PAD_X + int(body_.width()) + gap + int(time_.width()),
                 2 * PILL_PAD_Y + inner_height);
    content_width_ = box_.width() - 2 * PILL_PAD_X;
}

void MessageItem::lay_out_note(const QJsonObject& message, int width, const MessageFonts& fonts) {
    // A note takes the full card width even for a short text: 620 when there is room, which leaves
    // 620 - 2 * 15 = 590 for the content.
    const int card = std::min(NOTE_MAX_WIDTH, width);
    content_width_ = card - 2 * (LINE + NOTE_LEFT);
    glyph_ = TextBlock(GLYPHS[QStringLiteral("note")], fonts.glyph, content_width_,
                       TextBlock::Mode::Elide);
    end_glyph_ = TextBlock(GLYPHS[QStringLiteral("lock")], fonts.glyph, content_width_,
                           TextBlock::Mode::Elide);
    // The title is elided to what remains between the two glyphs, with a spacing on either side of
    // it.
    title_ = TextBlock(NOTE_TITLE, fonts.warning,
                       content_width_ - glyph_.width() - end_glyph_.width() - 2 * NOTE_SPACING,
                       TextBlock::Mode::Elide);
    header_height_ = int(std::max({glyph_.height(), title_.height(), end_glyph_.height()}));
    body_ = TextBlock(message_body(message), fonts.body, content_width_, TextBlock::Mode::Wrap);
    // The author is elided before it can run into the time, which is drawn at the right end of the
    // same row.
    author_ = TextBlock(text_or(message.value(QLatin1String("operator_name")), DEFAULT_AUTHOR),
                        fonts.caption, content_width_ - time_.width() - NOTE_SPACING,
                        TextBlock::Mode::Elide);
    meta_height_ =
        int(std::max({author_.height(), time_.height(), QFontMetricsF(fonts.caption).height()}));
    // The same sum that paint_note() and body_origin() walk through: border, top padding, header,
    // text, footer, bottom padding, with a spacing between the three parts.
    box_ = QSize(card, 2 * LINE + NOTE_TOP + header_height_ + NOTE_SPACING + int(body_.height()) +
                           NOTE_SPACING + meta_height_ + NOTE_BOTTOM);
}

void MessageItem::lay_out_bubble(const QJsonObject& message, int width, const MessageFonts& fonts,
                                 const AppConfig& config) {
    const bool from_operator = kind_ == SenderKind::Operator;
    // The border and padding come off both sides: 650 - 2 * (1 + 13) = 622 at the widest.
    const int inner_max = std::min(BUBBLE_MAX_WIDTH, width) - 2 * (LINE + BUBBLE_X);
    int content = 0;
    int height = 0;
    // Counts the stacked parts, because the spacings between them number one less. The time row is
    // added unconditionally, so the count used below is at least one.
    int parts = 0;
    bot_ = is_bot_reply(message);
    if (bot_) {
        glyph_ = TextBlock(GLYPHS[QStringLiteral("robot")], fonts.glyph, inner_max,
                           TextBlock::Mode::Elide);
        title_ = TextBlock(BOT_TITLE, fonts.caption_bold,
                           inner_max - glyph_.width() - BUBBLE_SPACING, TextBlock::Mode::Elide);
        header_height_ = int(std::max(glyph_.height(), title_.height()));
        content = int(glyph_.width() + BUBBLE_SPACING + title_.width());
        height += header_height_;
        ++parts;
    }
    body_ = TextBlock(message_body(message), fonts.body, inner_max, TextBlock::Mode::Wrap);
    if (!body_.empty()) {
        // Wrapped text fills the bubble, as a word-wrapped label does.
        content = std::max(content, body_.wrapped() ? inner_max : int(body_.width()));
        height += int(body_.height());
        ++parts;
    }
    if (has_attachment(message)) {
        attachment_.emplace(message, from_operator, inner_max, fonts, config);
        content = std::max(content, attachment_->natural_width());
        height += attachment_->height();
        ++parts;
    }
    // The delivered mark belongs to bubbles that are not the operator's; paint_bubble() likewise
    // returns before the mark for an operator.
    if (!from_operator && truthy(message.value(QLatin1String("delivered")))) {
        mark_ = TextBlock(DELIVERED, fonts.mark, inner_max, TextBlock::Mode::Elide);
    }
    const int meta_width = int(time_.width() + (mark_.empty() ? 0 : META_SPACING + mark_.width()));
    meta_height_ =
        int(std::max({time_.height(), mark_.height(), QFontMetricsF(fonts.caption).height()}));
    content = std::max(content, meta_width);
    height += meta_height_;
    ++parts;
    // The header, the file block or the time row may ask for more than the bubble can give, so the
    // widest request is capped.
    content_width_ = std::min(content, inner_max);
    // The block is offered the bubble's width and settles its own; the bubble then takes the
    // block's answer, so both edges agree.
    if (attachment_) {
        attachment_->set_width(content_width_);
        content_width_ = attachment_->width();
    }
    // For a text 20 high and a time row of 15, parts is 2 and the height is 2 + 10 + 35 + 6 + 8 =
    // 61.
    box_ = QSize(content_width_ + 2 * (LINE + BUBBLE_X),
                 2 * LINE + BUBBLE_TOP + height + BUBBLE_SPACING * (parts - 1) + BUBBLE_BOTTOM);
}

MessageItem::Placement MessageItem::placement() const {
    switch (kind_) {
    case SenderKind::Operator:
        return Placement::Left;
    case SenderKind::Visitor:
        return Placement::Right;
    case SenderKind::System:
    case SenderKind::Note:
        break;
    }
    return Placement::Center;
}

// In a row of 800 a box 300 wide starts at 6 on the left, at 800 - 6 - 300 = 494 on the right, and
// at 6 + (800 - 12 - 300) / 2 = 250 in the centre.
int MessageItem::box_left(int row_width) const {
    switch (placement()) {
    case Placement::Left:
        return MARGIN_X;
    case Placement::Right:
        return row_width - MARGIN_X - box_.width();
    case Placement::Center:
        break;
    }
    return MARGIN_X + (row_width - 2 * MARGIN_X - box_.width()) / 2;
}

void MessageItem::paint(QPainter& painter, const QPoint& box_top_left,
                        const std::vector<TextBlock::Mark>& body_marks,
                        const AttachmentWidget::Live& live) const {
    // The saved state covers the translation and the pens and brushes set below, so the caller's
    // painter comes back unchanged even when paint_bubble() returns early.
    painter.save();
    painter.translate(box_top_left);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (kind_) {
    case SenderKind::System:
        paint_system(painter, body_marks);
        break;
    case SenderKind::Note:
        paint_note(painter, body_marks);
        break;
    case SenderKind::Operator:
    case SenderKind::Visitor:
        paint_bubble(painter, body_marks, live);
        break;
    }
    painter.restore();
}

void MessageItem::paint_system(QPainter& painter, const std::vector<TextBlock::Mark>& marks) const {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(PILL));
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(box_)), 12, 12);
    const int inner = box_.height() - 2 * PILL_PAD_Y;
    painter.setPen(QColor(MUTED));
    body_.draw(painter, body_origin(), body_box_width(), marks);
    // The spacing is added under the same condition as in lay_out_system(); otherwise the time
    // would not end at the right padding.
    const qreal time_left =
        PILL_PAD_X + body_.width() + (body_.empty() || time_.empty() ? 0 : PILL_SPACING);
    time_.draw(painter, QPointF(time_left, PILL_PAD_Y + centred(inner, time_.height())),
               time_.width());
}

void MessageItem::paint_note(QPainter& painter, const std::vector<TextBlock::Mark>& marks) const {
    painter.setPen(QPen(QColor(NOTE_BORDER), LINE));
    painter.setBrush(QColor(NOTE_BACKGROUND));
    // A one pixel pen is centred on its path, so moving the path in by half a pixel puts the
    // stroke wholly inside the box and on whole pixels.
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(box_)).adjusted(0.5, 0.5, -0.5, -0.5), 10,
                            10);
    const qreal left = LINE + NOTE_LEFT;
    // From here y steps down through header, text and footer by the amounts lay_out_note() added
    // up.
    qreal y = LINE + NOTE_TOP;
    painter.setPen(QColor(NOTE_GLYPH));
    glyph_.draw(painter, QPointF(left, y + centred(header_height_, glyph_.height())),
                glyph_.width());
    end_glyph_.draw(painter,
                    QPointF(left + content_width_ - end_glyph_.width(),
                            y + centred(header_height_, end_glyph_.height())),
                    end_glyph_.width());
    painter.setPen(QColor(WARNING_TEXT));
    title_.draw(
        painter,
        QPointF(left + glyph_.width() + NOTE_SPACING, y + centred(header_height_, title_.height())),
        title_.width());
    y += header_height_ + NOTE_SPACING;
    painter.setPen(QColor(TEXT));
    body_.draw(painter, body_origin(), body_box_width(), marks);
    y += body_.height() + NOTE_SPACING;
    painter.setPen(QColor(MUTED));
    author_.draw(painter, QPointF(left, y + centred(meta_height_, author_.height())),
                 author_.width());
    time_.draw(
        painter,
        QPointF(left + content_width_ - time_.width(), y + centred(meta_height_, time_.height())),
        time_.width());
}

void MessageItem::paint_bubble(QPainter& painter, const std::vector<TextBlock::Mark>& marks,
                               const AttachmentWidget::Live& live) const {
    const bool from_operator = kind_ == SenderKind::Operator;
    if (from_operator) {
        painter.setPen(QPen(QColor(PRIMARY), LINE));
        painter.setBrush(QColor(PRIMARY));
    } else {
        painter.setPen(QPen(QColor(BORDER), LINE));
        painter.setBrush(QColor(SURFACE));
    }
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(box_)).adjusted(0.5, 0.5, -0.5, -0.5), 12,
                            12);
    const qreal left = LINE + BUBBLE_X;
    qreal y = LINE + BUBBLE_TOP;
    if (bot_) {
        painter.setPen(SOFT_WHITE);
        glyph_.draw(painter, QPointF(left, y + centred(header_height_, glyph_.height())),
                    glyph_.width());
        title_.draw(painter,
                    QPointF(left + glyph_.width() + BUBBLE_SPACING,
                            y + centred(header_height_, title_.height())),
                    title_.width());
        y += header_height_ + BUBBLE_SPACING;
    }
    // An empty text was not counted as a part by the layout, so it must not advance y by a spacing
    // here.
    if (!body_.empty()) {
        painter.setPen(QColor(from_operator ? ON_PRIMARY : TEXT));
        body_.draw(painter, body_origin(), body_box_width(), marks);
        y += body_.height() + BUBBLE_SPACING;
    }
    if (attachment_) {
        attachment_->paint(painter, attachment_origin(), live);
        y += attachment_->height() + BUBBLE_SPACING;
    }
    // An operator's time stands at the left under the text, and nothing else shares its row.
    if (from_operator) {
        painter.setPen(SOFT_WHITE);
        time_.draw(painter, QPointF(left, y + centred(meta_height_, time_.height())),
                   time_.width());
        return;
    }
    // This row is filled from the right. With content 200 wide, right starts at 214; a mark 12
    // wide is drawn at 202, the spacing leaves 197, and a time 30 wide starts at 167.
    qreal right = left + content_width_;
    if (!mark_.empty()) {
        right -= mark_.width();
        painter.setPen(QColor(PRIMARY));
        mark_.draw(painter, QPointF(right, y + centred(meta_height_, mark_.height())),
                   mark_.width());
        right -= META_SPACING;
    }
    painter.setPen(QColor(MUTED));
    time_.draw(painter, QPointF(right - time_.width(), y + centred(meta_height_, time_.height())),
               time_.width());
}

// Painting and body_rect() both take the origin from here, so a match's rectangle lies where its
// text was drawn. The text comes after the header of a note or a bot reply, and is centred
// vertically in a system pill.
QPointF MessageItem::body_origin() const {
    switch (kind_) {
    case SenderKind::System:
        return {PILL_PAD_X, PILL_PAD_Y + centred(box_.height() - 2 * PILL_PAD_Y, body_.height())};
    case SenderKind::Note:
        return {LINE + NOTE_LEFT, qreal(LINE + NOTE_TOP + header_height_ + NOTE_SPACING)};
    case SenderKind::Operator:
    case SenderKind::Visitor:
        break;
    }
    return {LINE + BUBBLE_X,
            qreal(LINE + BUBBLE_TOP + (bot_ ? header_height_ + BUBBLE_SPACING : 0))};
}

// In a system pill the content width includes the time beside the text, so the text's own width is
// used instead.
qreal MessageItem::body_box_width() const {
    return kind_ == SenderKind::System ? body_.width() : content_width_;
}

QRectF MessageItem::body_rect(const TextRange& range) const {
    // A range that wraps over several lines has several rectangles; their bounding box is
    // returned. The null rectangle it starts from adds nothing to the union.
    QRectF united;
    for (const QRectF& rect : body_.range_rects(range, body_box_width())) {
        united = united.united(rect);
    }
    return united.isEmpty() ? QRectF() : united.translated(body_origin());
}

// Repeats the bubble layout down to the file block. Painting and hit testing both use it, so
// clicks land on what is drawn.
int MessageItem::attachment_top() const {
    int y = LINE + BUBBLE_TOP;
    if (bot_) {
        y += header_height_ + BUBBLE_SPACING;
    }
    if (!body_.empty()) {
        y += int(body_.height()) + BUBBLE_SPACING;
    }
    return y;
}

QPoint MessageItem::attachment_origin() const {
    return QPoint(LINE + BUBBLE_X, attachment_top());
}

MessageItem::Part MessageItem::hit(const QPoint& in_box) const {
    if (!QRect(QPoint(0, 0), box_).contains(in_box)) {
        return Part::None;
    }
    // A point in the box that misses the file block's own parts falls through to Box.
    if (attachment_) {
        switch (attachment_->hit(in_box - attachment_origin())) {
        case AttachmentWidget::Part::Play:
            return Part::Play;
        case AttachmentWidget::Part::Wave:
            return Part::Wave;
        case AttachmentWidget::Part::Frame:
            return Part::Attachment;
        case AttachmentWidget::Part::None:
            break;
        }
    }
    return Part::Box;
}

// hit() returns Play, Wave or Attachment only when there is a file block, so attachment_ can be
// dereferenced in those cases. The wave shares the play button's tooltip.
QString MessageItem::tooltip(const QPoint& in_box) const {
    switch (hit(in_box)) {
    case Part::Play:
    case Part::Wave:
        return attachment_->tooltip(AttachmentWidget::Part::Play);
    case Part::Attachment:
        return attachment_->tooltip(AttachmentWidget::Part::Frame);
    case Part::Box:
    case Part::None:
        break;
    }
    return {};
}
