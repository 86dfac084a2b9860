/*
 * Places and paints one conversation card without widgets. The layout step turns a row's content,
 * a card width and the fonts into a rectangle for each part; paint draws from those rectangles,
 * and part_at searches them for the part under a point, whose text tooltip then gives. The
 * rectangles are in card coordinates, so paint shifts the painter first and a caller of part_at
 * must subtract the card's position. Painting and hit testing agree only if both use the same row,
 * width and Fonts.
 */
#include "app/pages/conversations/conversation_row.h"

#include "app/models/channels.h"
#include "app/pages/conversations/conversation_texts.h"
#include "app/styles/channel_colours.h"
#include "app/styles/focus_ring.h"
#include "app/styles/palette.h"
#include "app/styles/theme.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/painted_line.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace texts = conversation_texts;

namespace {

// The theme's measures that the painted row repeats.
constexpr int BORDER_WIDTH = 1;
constexpr int RADIUS = 11;
constexpr int MARGIN_X = 14;
constexpr int MARGIN_Y = 12;
constexpr int COLUMN_SPACING = 12;
constexpr int LINE_SPACING = 5;
constexpr int TITLE_SPACING = 7;
constexpr int META_SPACING = 8;
constexpr int SIDE_SPACING = 8;
constexpr int PREVIEW_HEIGHT = 24;
constexpr int ONLINE_DOT = 7;
constexpr int PRIORITY_DOT = 8;
constexpr int UNREAD_HOST_HEIGHT = 20;
constexpr int AVATAR_CHANNEL_GAP = 4;
constexpr int BADGE_RADIUS = 9;
constexpr int CHANNEL_RADIUS = 8;
// Padding of the badges: red count badge, soft-blue and amber badges, compact channel badge.
const QSize RED_PADDING = badge_look("red").padding;
// A badge must be measured in layout and drawn in paint with the same padding, or its text is cut
// or sits loose. This one serves the draft badge and both looks of the bot badge.
const QSize SOFT_PADDING = badge_look("softBlue").padding;
constexpr QSize CHANNEL_PADDING{5, 4};

// A label's one-line box: what QLabel measures for unwrapped plain text.
QSize text_box(const QFontMetrics& metrics, const QString& text) {
    // The 2000 by 2000 rectangle is only room to lay the text out in; the size returned is that of
    // the text.
    return metrics.boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, text).size();
}

// Padding counts on both sides: a text box of 20 by 13 with CHANNEL_PADDING gives 30 by 21.
QSize badge_size(const QFont& font, const QString& text, QSize padding) {
    const QSize box = text_box(QFontMetrics(font), text);
    return {box.width() + 2 * padding.width(), box.height() + 2 * padding.height()};
}

QFont sized(const QFont& base, int pixels, int weight = QFont::Normal) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(weight));
    return font;
}

void draw_badge(QPainter& painter, const QRect& box, int radius, const QColor& background,
                const QString& text, const QFont& font, const QColor& colour, QSize padding) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(box), radius, radius);
    const QRect inner =
        box.adjusted(padding.width(), padding.height(), -padding.width(), -padding.height());
    // The filled shape is already drawn here, so a badge with no text, or no room for it, still
    // shows its background.
    if (text.isEmpty() || inner.width() <= 0) {
        return;
    }
    painter.save();
    // Intersecting keeps whatever clip the painter already has. The clip matters when layout has
    // bounded the badge below the size its text asks for.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(colour);
    painter.setLayoutDirection(text_direction(text));
    const QString shown = elided_display_text(QFontMetricsF(font), text, inner.width());
    painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

void draw_dot(QPainter& painter, const QRect& box, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(box);
}

} // namespace

ConversationRow::Fonts ConversationRow::Fonts::from(const QFont& base) {
    Fonts fonts;
    fonts.base = base;
    fonts.title = sized(base, 15, 600);
    fonts.unread_title = sized(base, 15, 800);
    fonts.body = sized(base, 14);
    fonts.caption = sized(base, 12);
    fonts.badge = sized(base, 11, 700);
    fonts.channel = sized(base, 10, 700);
    // The box is a full line high, not just as high as the letter, so one sample letter gives the
    // height for the labels in that font.
    fonts.title_height = text_box(QFontMetrics(fonts.title), QStringLiteral("x")).height();
    fonts.caption_height = text_box(QFontMetrics(fonts.caption), QStringLiteral("x")).height();
    fonts.badge_height = text_box(QFontMetrics(fonts.badge), QStringLiteral("x")).height();
    return fonts;
}

// Layout takes the font from here to measure the name and paint takes it to draw the name. If the
// two differed, an unread row's heavier name would not fit the width reserved for it.
const QFont& ConversationRow::name_font(const ConversationRowContent& row, const Fonts& fonts) {
    return row.unread > 0 ? fonts.unread_title : fonts.title;
}

// Saving and restoring keeps the font, the pen and the right-to-left direction from reaching
// whatever is painted next.
void ConversationRow::paint_loading(QPainter& painter, const QRect& box, const Fonts& fonts) {
    painter.save();
    painter.setFont(fonts.caption);
    painter.setPen(QColor(MUTED));
    painter.setLayoutDirection(Qt::RightToLeft);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, conversation_texts::LOADING_MORE);
    painter.restore();
}

// Works from the outer edges inwards: identity column at the right, side column at the left,
// centre column in what remains. QRect's right() and bottom() name the last pixel inside, so 1 is
// added wherever the edge just past it is needed. In a card 1000 wide the inner box runs from x 15
// to 985, the identity column starts at 891 and the side column ends at 120; with the spacing, the
// centre gets 132 to 879, or 747 pixels.
ConversationRow::Geometry ConversationRow::layout(const ConversationRowContent& row, int width,
                                                  const Fonts& fonts) {
    Geometry g;
    const QRect inner(BORDER_WIDTH + MARGIN_X, BORDER_WIDTH + MARGIN_Y,
                      width - 2 * (BORDER_WIDTH + MARGIN_X),
                      ROW_HEIGHT - 2 * (BORDER_WIDTH + MARGIN_Y));

    // Identity column at the right: the avatar over the channel badge,
    // centred together.
    const QRect identity(inner.right() + 1 - IDENTITY_COLUMN_WIDTH,
                         inner.top() + (inner.height() - IDENTITY_COLUMN_HEIGHT) / 2,
                         IDENTITY_COLUMN_WIDTH, IDENTITY_COLUMN_HEIGHT);
    // Measured first, because the badge's height decides where the avatar above it starts.
    const QSize channel =
        badge_size(fonts.channel, channel_entry(row.channel).code, CHANNEL_PADDING);
    const int stack = AVATAR_SIZE + AVATAR_CHANNEL_GAP + channel.height();
    // One pixel stays free at the column's top and bottom, so its height of 82 leaves 80. With a
    // channel badge 20 high the stack is 46 + 4 + 20 = 70 and starts 5 pixels further down: 15 + 1
    // + 5 = 21.
    const int stack_top = identity.top() + 1 + (identity.height() - 2 - stack) / 2;
    g.avatar = QRect(identity.left() + (identity.width() - AVATAR_SIZE) / 2, stack_top, AVATAR_SIZE,
                     AVATAR_SIZE);
    g.channel =
        QRect(identity.left() + (identity.width() - channel.width()) / 2,
              stack_top + AVATAR_SIZE + AVATAR_CHANNEL_GAP, channel.width(), channel.height());

    // Side column at the left: time at the top, the unread count below it,
    // the reference at the bottom.
    const QRect side(inner.left(), inner.top(), SIDE_WIDTH, inner.height());
    g.time = QRect(side.left(), side.top(), SIDE_WIDTH, fonts.caption_height);
    const int host_top = g.time.bottom() + 1 + SIDE_SPACING;
    // The badge is bounded to the side column's width and the band's height, so a long count
    // cannot run into the centre column. A count of 0 leaves the rectangle empty, which paint
    // takes as no badge.
    if (row.unread != 0) {
        const QSize badge = badge_size(fonts.badge, QString::number(row.unread), RED_PADDING)
                                .boundedTo({SIDE_WIDTH, UNREAD_HOST_HEIGHT});
        g.unread = QRect(side.left(), host_top + (UNREAD_HOST_HEIGHT - badge.height()) / 2,
                         badge.width(), badge.height());
    }
    // Measured up from the column's bottom edge, so it stays there with or without an unread
    // badge.
    g.reference = QRect(side.left(), side.bottom() + 1 - fonts.caption_height, SIDE_WIDTH,
                        fonts.caption_height);

    // Centre column: title line, preview, meta line; the title line takes
    // the height the other two leave.
    const int left = side.right() + 1 + COLUMN_SPACING;
    const int right = identity.left() - COLUMN_SPACING; // one past the last pixel
    // Clamped at 0 for cards too narrow to leave a centre column.
    const int centre_width = std::max(0, right - left);
    const int bot_height = fonts.badge_height + 2 * SOFT_PADDING.height();
    const int meta_hint = std::max(bot_height, fonts.caption_height);
    const int title_hint = std::max(fonts.title_height, fonts.caption_height);
    // As the box layouts share the height: the meta line keeps its own
    // height while the priority dot (a fixed widget at its end) is shown,
    // else the two lines split what the preview leaves.
    const int lines = inner.height() - 2 * LINE_SPACING - PREVIEW_HEIGHT;
    const int meta_height =
        row.priority_dot ? meta_hint : std::max(meta_hint, std::min(lines / 2, lines - title_hint));
    const int title_height = lines - meta_height;
    const int title_top = inner.top();
    const int preview_top = title_top + title_height + LINE_SPACING;
    const int meta_top = preview_top + PREVIEW_HEIGHT + LINE_SPACING;

    // The name takes its own width (cut when the line is short) and the
    // presence dot follows it, so the dot reads as the name's; the phone
    // keeps the line's far end.
    g.phone = QRect(left, title_top, PHONE_WIDTH, title_height);
    // What remains to the right of the phone after the dot and a gap on each side of it: 879 -
    // (282 + 14 + 7) = 576 in a card 1000 wide. A longer name is held to that, which keeps the dot
    // clear of the phone.
    const int name_room =
        std::max(0, right - (g.phone.right() + 1 + 2 * TITLE_SPACING + ONLINE_DOT));
    const int name_width =
        std::min(name_room, text_box(QFontMetrics(name_font(row, fonts)), row.title).width());
    g.name = QRect(right - name_width, title_top, name_width, title_height);
    // Set for offline visitors as well; paint checks row.online before it draws the dot.
    g.online = QRect(g.name.left() - TITLE_SPACING - ONLINE_DOT,
                     title_top + (title_height - ONLINE_DOT) / 2, ONLINE_DOT, ONLINE_DOT);
    g.preview = QRect(left, preview_top, centre_width, PREVIEW_HEIGHT);
    if (row.draft) {
        // At the line's start, where the reader looks first.
        const QSize badge = badge_size(fonts.badge, texts::DRAFT, SOFT_PADDING);
        g.draft = QRect(right - badge.width(), preview_top + (PREVIEW_HEIGHT - badge.height()) / 2,
                        badge.width(), badge.height());
        // The extra 1 is there because setRight takes the last pixel inside, so the gap to the
        // draft badge is exactly META_SPACING.
        g.preview.setRight(g.draft.left() - META_SPACING - 1);
    }

    // The meta line is filled from the right with fixed widths, each part hung on the one before
    // it, so changing one width moves the parts to its left. In a card 1000 wide the bot badge
    // starts at 761, the assignee at 573 and the inbox at 400.
    g.bot =
        QRect(right - BOT_WIDTH, meta_top + (meta_height - bot_height) / 2, BOT_WIDTH, bot_height);
    g.assignee =
        QRect(g.bot.left() - META_SPACING - ASSIGNEE_WIDTH, meta_top, ASSIGNEE_WIDTH, meta_height);
    g.inbox =
        QRect(g.assignee.left() - META_SPACING - INBOX_WIDTH, meta_top, INBOX_WIDTH, meta_height);
    // The priority is placed from the left edge instead. Its text starts there, or 16 pixels
    // further in when the dot and its gap come first.
    int priority_left = left;
    if (row.priority_dot) {
        g.priority_dot =
            QRect(left, meta_top + (meta_height - PRIORITY_DOT) / 2, PRIORITY_DOT, PRIORITY_DOT);
        priority_left = g.priority_dot.right() + 1 + META_SPACING;
    }
    g.priority = QRect(priority_left, meta_top, PRIORITY_WIDTH, meta_height);
    return g;
}

void ConversationRow::paint(QPainter& painter, const QRect& card, const ConversationRowContent& row,
                            const Fonts& fonts, const QPixmap& picture, State state) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Layout counts from (0, 0), so the origin moves to the card's corner; the restore at the end
    // undoes this for the next card.
    painter.translate(card.topLeft());
    const Geometry g = layout(row, card.width(), fonts);

    // Half a pixel in on each side, so the 1-pixel border's centre line falls on pixel centres and
    // stays sharp under antialiasing. The corner radius drops by the same half, which keeps the
    // outer curve at RADIUS.
    const QRectF frame = QRectF(0, 0, card.width(), card.height()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(state.hovered ? ROW_HOVER_BORDER : BORDER), BORDER_WIDTH));
    painter.setBrush(QColor(state.hovered ? ROW_HOVER : SURFACE));
    painter.drawRoundedRect(frame, RADIUS - 0.5, RADIUS - 0.5);
    if (state.focused) {
        paint_focus_ring(painter, QRectF(0, 0, card.width(), card.height()), RADIUS);
    }

    Avatar::paint(painter, g.avatar, row.avatar_name, AVATAR_SIZE, row.online, picture, fonts.base);
    const ChannelColours colours = channel_colours(row.channel);
    draw_badge(painter, g.channel, CHANNEL_RADIUS, QColor(colours.background),
               channel_entry(row.channel).code, fonts.channel, QColor(colours.ink),
               CHANNEL_PADDING);

    const QColor text(TEXT);
    const QColor muted(MUTED);
    draw_painted_line(painter, g.name, row.title, name_font(row, fonts), text,
                      contains_rtl(row.title), Qt::AlignRight);
    if (row.online) {
        draw_dot(painter, g.online, QColor(SUCCESS));
    }
    draw_painted_line(painter, g.phone, row.phone, fonts.caption, muted, false, Qt::AlignLeft);
    draw_painted_line(painter, g.preview, row.preview, fonts.body, text, contains_rtl(row.preview),
                      Qt::AlignRight);
    // An empty rectangle is how layout says that a part is absent, so the decision is made in one
    // place. The priority dot and the unread badge are tested the same way.
    if (!g.draft.isEmpty()) {
        const BadgeLook& look = badge_look("amber");
        draw_badge(painter, g.draft, BADGE_RADIUS, QColor(look.background), texts::DRAFT,
                   fonts.badge, QColor(look.ink), SOFT_PADDING);
    }

    // The box is BOT_WIDTH wide whatever the text, so a bot label too long for it is shortened in
    // draw_badge.
    const BadgeLook& bot = badge_look(row.bot_soft_blue ? "softBlue" : "amber");
    draw_badge(painter, g.bot, BADGE_RADIUS, QColor(bot.background), row.bot_text, fonts.badge,
               QColor(bot.ink), SOFT_PADDING);
    draw_painted_line(painter, g.assignee, row.assignee, fonts.caption, muted, true,
                      Qt::AlignRight);
    draw_painted_line(painter, g.inbox, row.inbox, fonts.caption, muted, true, Qt::AlignRight);
    draw_painted_line(painter, g.priority, row.priority_text, fonts.caption, muted, true,
                      Qt::AlignRight);
    if (!g.priority_dot.isEmpty()) {
        draw_dot(painter, g.priority_dot, QColor(row.priority_colour));
    }

    draw_painted_line(painter, g.time, row.time, fonts.caption, muted, false, Qt::AlignLeft);
    if (!g.unread.isEmpty()) {
        const BadgeLook& red = badge_look("red");
        draw_badge(painter, g.unread, BADGE_RADIUS, QColor(red.background),
                   QString::number(row.unread), fonts.badge, QColor(red.ink), RED_PADDING);
    }
    draw_painted_line(painter, g.reference, row.reference, fonts.caption, muted, false,
                      Qt::AlignLeft);
    painter.restore();
}

// Links Part to Geometry for part_at. A new part needs its case here, or it ends at the empty
// rectangle and can never be hit.
QRect ConversationRow::part_rect(const Geometry& g, Part part) {
    switch (part) {
    case Part::Avatar:
        return g.avatar;
    case Part::Channel:
        return g.channel;
    case Part::Name:
        return g.name;
    case Part::Online:
        return g.online;
    case Part::Phone:
        return g.phone;
    case Part::Preview:
        return g.preview;
    case Part::Draft:
        return g.draft;
    case Part::Bot:
        return g.bot;
    case Part::Assignee:
        return g.assignee;
    case Part::Inbox:
        return g.inbox;
    case Part::Priority:
        return g.priority;
    case Part::PriorityDot:
        return g.priority_dot;
    case Part::Time:
        return g.time;
    case Part::Unread:
        return g.unread;
    case Part::Reference:
        return g.reference;
    case Part::None:
        break;
    }
    return QRect();
}

ConversationRow::Part ConversationRow::part_at(const Geometry& g, QPoint point) {
    // Relies on the enum's order: the parts run without gaps from Avatar to Reference, and one
    // added after Reference would not be searched. Where rectangles overlap, the earlier part
    // wins. An absent part has a null rectangle, which contains no point.
    for (int i = int(Part::Avatar); i <= int(Part::Reference); ++i) {
        if (part_rect(g, Part(i)).contains(point)) {
            return Part(i);
        }
    }
    return Part::None;
}

// Gives the row's whole text, however much of it fits the painted part. The avatar, presence dot,
// draft badge, priority, priority dot and unread count have no case and so no tooltip.
QString ConversationRow::tooltip(const ConversationRowContent& row, Part part) {
    switch (part) {
    case Part::Channel:
        return channel_entry(row.channel).name;
    case Part::Name:
        return row.title;
    case Part::Phone:
        return row.phone;
    case Part::Preview:
        return row.preview;
    case Part::Bot:
        return row.bot_text;
    case Part::Assignee:
        return row.assignee;
    case Part::Inbox:
        return row.inbox;
    case Part::Time:
        return row.time;
    case Part::Reference:
        return row.reference;
    default:
        return QString();
    }
}
