/*
 * Draws each contact as a card and shows tool tips for its texts. The constructor takes fonts and
 * colours from styled labels, and layout() derives the rectangles from them. paint() and
 * helpEvent() both call layout() with the same rectangle and record, so a tip belongs to the text
 * seen under the pointer. Avatar, channel badge and tags are real widgets rendered to pixmaps,
 * which are cached by content and pixel ratio so that a repaint need not build widgets again.
 */
#include "app/pages/contacts/contact_row.h"

#include "app/pages/contacts/contact_list_model.h"
#include "app/readers/json_values.h"
#include "app/styles/focus_ring.h"
#include "app/styles/palette.h"
#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/channel_badge.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/painted_line.h"
#include "app/widgets/common/plain_tooltip.h"
#include "app/widgets/common/tag_chip.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <memory>

namespace {

constexpr int AVATAR = 46;
// A floor for the time column: rows with short times get the same width, so their tags start at
// the same left edge.
constexpr int TIME_MIN_WIDTH = 70;
constexpr int GAP = 12;
constexpr int TAG_GAP = 6;
constexpr int LINE_GAP = 4;
const QString CUSTOMER = QStringLiteral("مشتری");

QString text_of(const QJsonObject& contact, const char* key) {
    return safe_plain_text(contact.value(QLatin1String(key)));
}

// A one-line text in its own direction, at the right edge unless `left` is asked.
void draw_line(QPainter* painter, const QRect& rect, const QString& text, const QFont& font,
               const QColor& colour, bool force_ltr, bool left = false) {
    // `force_ltr` keeps phone and time left to right even when they contain right-to-left letters;
    // other texts follow their own content.
    draw_painted_line(*painter, rect, text, font, colour, !force_ltr && contains_rtl(text),
                      left ? Qt::AlignLeft : Qt::AlignRight);
}

// The widget is never shown, so it must be polished before adjustSize() measures it, or the style
// sheet's fonts and paddings would be missing. The pixmap has `ratio` times the pixels: a widget
// 46 wide at ratio 2 gives 92 pixels that still draw 46 wide. The transparent fill, and rendering
// without the window background, let the card show around rounded shapes.
QPixmap render_widget(QWidget& widget, qreal ratio) {
    widget.ensurePolished();
    widget.adjustSize();
    QPixmap image(widget.size() * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

// The fonts and colours are read once, so the style sheet has to be in place before the delegate
// is made. The cache holds up to 400 pixmaps, each counted as one.
ContactRow::ContactRow(QObject* parent)
    : QStyledItemDelegate(parent)
    , images_(400) {
    // The fonts and colours of the labels' roles, as the style sheet gives them.
    auto role = [](const char* name) {
        std::unique_ptr<QLabel> stamp(label(QStringLiteral("x"), QLatin1String(name)));
        stamp->ensurePolished();
        return Role{stamp->font(), stamp->palette().color(QPalette::WindowText)};
    };
    name_role_ = role("cardTitle");
    caption_role_ = role("caption");
    body_role_ = role("body");
}

QString ContactRow::shown_name(const QJsonObject& contact) {
    const QString name = text_or(contact.value(QStringLiteral("name")));
    return name.isEmpty() ? CUSTOMER : name;
}

QPixmap ContactRow::avatar_image(const QString& name, qreal ratio) const {
    // The name is filled in last, so a "%1" inside it is not taken for a placeholder. The ratio is
    // part of the key because a screen with another scale needs its own image.
    const QString key = QStringLiteral("avatar/%1/%2").arg(ratio).arg(name);
    if (QPixmap* cached = images_.object(key)) {
        return *cached;
    }
    Avatar stamp(name, AVATAR, false);
    const QPixmap image = render_widget(stamp, ratio);
    // The cache owns the pixmap it is given and may drop it on a later insert, so callers receive
    // a copy; QPixmap shares its data, which keeps that cheap.
    images_.insert(key, new QPixmap(image));
    return image;
}

QPixmap ContactRow::chip_image(const QString& kind, const QString& key, qreal ratio) const {
    // Starting with the kind keeps a channel "web" and a tag "web" apart.
    const QString cache_key = QStringLiteral("%1/%2/%3").arg(kind).arg(ratio).arg(key);
    if (QPixmap* cached = images_.object(cache_key)) {
        return *cached;
    }
    QPixmap image;
    if (kind == QLatin1String("channel")) {
        ChannelBadge stamp(key, true);
        image = render_widget(stamp, ratio);
    } else {
        TagChip stamp(key);
        image = render_widget(stamp, ratio);
    }
    images_.insert(cache_key, new QPixmap(image));
    return image;
}

// The channel badge comes first, and paint() relies on this order to place it at the right. The
// same list serves layout() for measuring.
QList<QPixmap> ContactRow::tag_images(const QJsonObject& contact, qreal ratio) const {
    QList<QPixmap> images{chip_image(
        QStringLiteral("channel"),
        text_or(contact.value(QStringLiteral("channel")), QStringLiteral("web")), ratio)};
    for (const QJsonValue& tag : contact.value(QStringLiteral("tags")).toArray()) {
        images << chip_image(QStringLiteral("tag"), value_text(tag), ratio);
    }
    return images;
}

// QRect::right() is left + width - 1, hence the ones added here. For a row 600 wide at 0,0 the
// card is 595 wide, the inner area runs from 14 to 580 and the avatar from 535 to 580. A time
// column of 70 ends at 83, so tags start at 96; if they take 100, the details run from 208 to 523,
// a width of 316.
ContactRow::Layout ContactRow::layout(const QRect& rect, const QJsonObject& contact) const {
    Layout l;
    l.card = QRect(rect.left(), rect.top(), rect.width() - RIGHT_MARGIN, HEIGHT);
    const QRect inner = l.card.adjusted(14, 11, -14, -11);
    const int middle = inner.center().y();
    l.avatar = QRect(inner.right() - AVATAR + 1, middle - AVATAR / 2, AVATAR, AVATAR);

    const QFontMetrics caption(caption_role_.font);
    const int time_width =
        std::max(TIME_MIN_WIDTH, caption.horizontalAdvance(text_of(contact, "time")));
    l.time = QRect(inner.left(), inner.top(), time_width, inner.height());

    int tags_width = 0;
    int tags_height = 0;
    // Measured at ratio 1, where a pixmap's width equals its width in layout units, whatever the
    // screen's scale. Chips of 40 and 30 take 40 + 6 + 30 = 76.
    for (const QPixmap& image : tag_images(contact, 1.0)) {
        tags_width += (tags_width ? TAG_GAP : 0) + image.width();
        tags_height = std::max(tags_height, image.height());
    }
    const int details_right = l.avatar.left() - GAP;
    const int tags_left = l.time.right() + 1 + GAP;
    const int details_left = tags_left + tags_width + GAP;
    l.tags = QRect(tags_left, middle - tags_height / 2, tags_width, tags_height);

    const int name_h = QFontMetrics(name_role_.font).height();
    const int phone_h = caption.height();
    const int preview_h = QFontMetrics(body_role_.font).height();
    const int block = name_h + phone_h + preview_h + 2 * LINE_GAP;
    // Many tags can push the details' left edge past the avatar; the width then stops at zero
    // instead of turning negative.
    const int width = std::max(0, details_right - details_left + 1);
    int y = middle - block / 2;
    l.name = QRect(details_left, y, width, name_h);
    y += name_h + LINE_GAP;
    l.phone = QRect(details_left, y, width, phone_h);
    y += phone_h + LINE_GAP;
    l.preview = QRect(details_left, y, width, preview_h);
    return l;
}

// The delegate's parent has to be the list view for the viewport's width to be used; otherwise the
// option's rectangle decides. The height adds the gap below the card: 88 + 9 = 97.
QSize ContactRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // As wide as the list shows, so rows never scroll sideways.
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    return {view ? view->viewport()->width() : option.rect.width(), HEIGHT + SPACING};
}

void ContactRow::paint(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
    const QJsonObject contact = index.data(ContactListModel::RecordRole).toJsonObject();
    const Layout l = layout(option.rect, contact);
    const qreal ratio = painter->device()->devicePixelRatioF();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const bool hovered = option.state & QStyle::State_MouseOver;
    QPainterPath card;
    // The half-pixel inset puts the one-pixel border on whole pixels, so it is not smeared over
    // two.
    card.addRoundedRect(QRectF(l.card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter->setPen(QPen(QColor(hovered ? ROW_HOVER_BORDER : BORDER), 1));
    painter->setBrush(QColor(hovered ? ROW_HOVER : SURFACE));
    painter->drawPath(card);
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        paint_focus_ring(*painter, QRectF(l.card), 10);
    }

    painter->drawPixmap(l.avatar.topLeft(), avatar_image(shown_name(contact), ratio));

    draw_line(painter, l.name, safe_plain_text(shown_name(contact)), name_role_.font,
              name_role_.colour, false);
    draw_line(painter, l.phone, text_of(contact, "phone"), caption_role_.font, caption_role_.colour,
              true);
    draw_line(painter, l.preview, text_of(contact, "preview"), body_role_.font, body_role_.colour,
              false);
    draw_line(painter, l.time, text_of(contact, "time"), caption_role_.font, caption_role_.colour,
              true, true);

    // Right to left: the channel first, then the tags towards the time.
    int x = l.tags.right() + 1;
    for (const QPixmap& image : tag_images(contact, ratio)) {
        // Back to layout units: at ratio 2 the pixmap's own size would be twice what it covers.
        // With tags from 96 to 171, `x` starts at 172, a chip of 40 goes to 132 and the next, of
        // 30, to 96, the left edge layout() reserved.
        const QSize size = image.deviceIndependentSize().toSize();
        x -= size.width();
        painter->drawPixmap(QPoint(x, l.tags.center().y() - size.height() / 2 + 1), image);
        x -= TAG_GAP;
    }
    painter->restore();
}

// Over the avatar, the tags or bare card the tip stays empty, so a tip left from another part is
// hidden. Returning true marks the event as handled in both cases.
bool ContactRow::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                           const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QJsonObject contact = index.data(ContactListModel::RecordRole).toJsonObject();
    const Layout l = layout(option.rect, contact);
    QString tip;
    if (l.name.contains(event->pos())) {
        tip = safe_plain_text(shown_name(contact));
    } else if (l.phone.contains(event->pos())) {
        tip = text_of(contact, "phone");
    } else if (l.preview.contains(event->pos())) {
        tip = text_of(contact, "preview");
    } else if (l.time.contains(event->pos())) {
        tip = text_of(contact, "time");
    }
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), plain_tooltip(tip), view->viewport());
    return true;
}
