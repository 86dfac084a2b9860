/*
 * Shows a person as a coloured circle with initials, or as a picture once one is available.
 * set_image_url() resolves the address, takes the picture from the shared PictureLoader's cache or
 * asks for a download, and take_picture() accepts the answer when it arrives by signal. The
 * address and the asked size together identify the picture wanted, so both must be current before
 * a fetch. Painting is a static function without widget state, which lets painted lists draw the
 * same avatar.
 */
#include "app/widgets/common/avatar.h"

#include "app/styles/palette.h"
#include "app/utils/plain_text.h"
#include "app/utils/site_url.h"
#include "app/widgets/common/picture_loader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

struct ColourPair {
    const char* background;
    const char* text;
};

// color_index() picks the entry by a remainder of 5, so the number of pairs and that divisor must
// change together. Reordering the pairs changes the colours people have.
constexpr ColourPair PAIRS[5] = {
    {INDIGO_SOFT, INDIGO_INK}, {BLUE_SOFT, BLUE_INK},   {GREEN_SOFT, GREEN_INK},
    {PINK_SOFT, PINK_INK},     {AMBER_SOFT, AMBER_INK},
};

// The word's first letter in upper case; empty when it holds none (digits,
// marks, symbols), so "مهمان 7" gives "م" rather than "م7".
QString first_letter_upper(const QString& word) {
    // Goes by code points, not QChars, so a letter stored as a surrogate pair is tested and
    // returned whole.
    for (const char32_t cp : word.toUcs4()) {
        if (QChar::isLetter(cp)) {
            return QString::fromUcs4(&cp, 1).toUpper();
        }
    }
    return QString();
}

} // namespace

Avatar::Avatar(const QString& name, int size, bool online, const std::optional<QString>& image_url,
               QWidget* parent, const AppConfig& config)
    : QWidget(parent)
    , config_(config)
    , name_(name)
    , size_(size)
    , online_(online) {
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("تصویر ") + name);
    // Connected before set_image_url() below, so that no answer to its request can be missed.
    // Without a loader the avatar stays on initials.
    if (PictureLoader* loader = PictureLoader::instance()) {
        connect(loader, &PictureLoader::picture_ready, this, &Avatar::take_picture);
    }
    set_image_url(image_url);
}

QSize Avatar::picture_size(int size, qreal device_pixel_ratio) {
    // Rounded up so the picture is never smaller than the avatar: 42 at a ratio of 1.25 is 52.5
    // and gives 53.
    const int side = int(std::ceil(size * device_pixel_ratio));
    return QSize(side, side);
}

QString Avatar::initials(const QString& name) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // A name as shown (in its isolate) or as it came gives the same letters.
    QStringList letters;
    for (const QString& word :
         plain_text_content(name).trimmed().split(blanks, Qt::SkipEmptyParts)) {
        const QString letter = first_letter_upper(word);
        if (!letter.isEmpty()) {
            letters << letter;
        }
    }
    if (letters.isEmpty()) {
        return QStringLiteral("?");
    }
    if (letters.size() == 1) {
        return letters.first();
    }
    // Words between the first and last are left out: "Blue Green Red" gives "BR".
    return letters.first() + letters.last();
}

// Depends on the name alone, so a person has the same colour wherever they appear. Code points 65
// and 98 add up to 163, which leaves 3, the pink pair.
int Avatar::color_index(const QString& name) {
    qint64 sum = 0;
    for (const char32_t cp : plain_text_content(name).toUcs4()) {
        sum += cp;
    }
    return int(sum % 5);
}

void Avatar::set_image_url(const std::optional<QString>& value) {
    const std::optional<QString> address = absolute_site_url(value, config_);
    // Compares resolved addresses, so setting the same one again neither drops the picture nor
    // starts another download.
    if (address == image_url_) {
        return;
    }
    image_url_ = address;
    // The old picture goes at once, so that initials, not the former image, show while the new one
    // loads. update() only schedules a repaint, so a picture found in the cache below is already
    // in place when it runs.
    picture_ = QPixmap();
    update();
    PictureLoader* loader = PictureLoader::instance();
    if (address && loader != nullptr) {
        asked_size_ = picture_size(size_, devicePixelRatioF());
        picture_ = loader->cached(*address, asked_size_);
        if (picture_.isNull()) {
            loader->fetch(*address, asked_size_, config_);
        }
    }
}

void Avatar::take_picture(const QString& address, QSize size, const QPixmap& picture) {
    // The signal reaches every avatar, whatever picture it is for. This test also discards a late
    // answer for an address this avatar has since left.
    if (image_url_ == address && size == asked_size_) {
        picture_ = picture;
        update();
    }
}

void Avatar::set_name(const QString& name) {
    name_ = name;
    setAccessibleName(QStringLiteral("تصویر ") + name);
    update();
}

void Avatar::set_online(bool online) {
    online_ = online;
    update();
}

void Avatar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Q_EMIT clicked();
    }
    QWidget::mouseReleaseEvent(event);
}

void Avatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), name_, size_, online_, picture_, font());
}

// The circle and the dot's position follow `rect`, while the font and the dot's diameter follow
// `size`.
void Avatar::paint(QPainter& painter, const QRect& rect, const QString& name, int size, bool online,
                   const QPixmap& picture, const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int w = rect.width();
    const int h = rect.height();
    const int dot_room = online ? 3 : 0;
    // One pixel on each side leaves room for the ring, and an online avatar gives up three more:
    // 42 wide draws a circle of 40, or 37 with the dot.
    const QRectF circle(rect.x() + 1, rect.y() + 1, w - 2 - dot_room, h - 2 - dot_room);
    const ColourPair& pair = PAIRS[color_index(name)];
    const QPen ring(QColor(SURFACE), 1);

    painter.setPen(ring);
    painter.setBrush(QColor(pair.background));
    painter.drawEllipse(circle);

    if (!picture.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.save();
        painter.setClipPath(clip, Qt::IntersectClip);
        // The loader decoded it for this size: the painter only fits it.
        const QSizeF shown =
            QSizeF(picture.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(circle.center().x() - shown.width() / 2,
                            circle.center().y() - shown.height() / 2, shown.width(),
                            shown.height());
        painter.drawPixmap(target, picture, QRectF(picture.rect()));
        painter.restore();
        // The picture has covered the inner half of the first ring, so it is drawn again, now
        // outside the clip.
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
    } else {
        QFont initials_font = font;
        // Small avatars keep a readable 9 points: size 42 gives 13, size 24 would give 7 and is
        // raised to 9.
        initials_font.setPointSize(std::max(9, int(size * 0.31)));
        initials_font.setWeight(QFont::DemiBold);
        painter.setFont(initials_font);
        painter.setPen(QColor(pair.text));
        const QString shown = initials(name);
        // In the direction a label would draw them: their first letter's.
        painter.setLayoutDirection(shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        painter.drawText(circle, Qt::AlignCenter, shown);
    }

    if (online) {
        const int d = std::max(9, int(size * 0.24));
        painter.setPen(QPen(QColor(SURFACE), 2));
        painter.setBrush(QColor(SUCCESS));
        painter.drawEllipse(QRect(rect.x() + w - d - 1, rect.y() + h - d - 1, d, d));
    }
    painter.restore();
}
