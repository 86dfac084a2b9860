/*
 * Measures, paints and hit-tests the attachment block of a message. The constructor picks one of
 * three layouts by kind_ (image, audio, everything else) and fixes the texts, the natural width
 * and the height; set_width can then widen the block. Painting and hit testing take the play
 * button and the wave from the same play_rect and wave_rect, so a click lands on what is drawn.
 * The static methods share one process-wide set of file addresses, guarded by a mutex, which
 * decides the file addresses that may be opened.
 */
#include "app/widgets/messages/attachment_widget.h"

#include "app/models/message_record.h"
#include "app/readers/json_values.h"
#include "app/styles/palette.h"
#include "app/utils/diag.h"
#include "app/utils/plain_text.h"
#include "app/utils/url_origin.h"
#include "app/widgets/charts/waveform.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/messages/attachment_kind.h"
#include "app/widgets/messages/image_placeholder.h"
#include "app/widgets/messages/message_fonts.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QUrl>

namespace {

const QString NO_DURATION = QStringLiteral("--:--");
const QString PLAY_TOOLTIP = QStringLiteral("Play voice message");

constexpr int LINE = 1;
constexpr int MARGIN_X = 10;
constexpr int MARGIN_Y = 9;
constexpr int SPACING = 7;
constexpr int PLAY = 34;
constexpr int WAVE_MIN = 150;
constexpr int WAVE_HEIGHT = 34;
constexpr int TILE = 42;
constexpr int COLUMN_SPACING = 2;
// Distance from the block's left or right edge to its content: 1 + 10 = 11.
constexpr int INSET = LINE + MARGIN_X;

const QColor WHITE(ON_PRIMARY);
const QColor SOFT_WHITE(ON_PRIMARY_SOFT);

// Files the client attached itself; nothing else on the disk is opened.
QSet<QString>& local_files() {
    static QSet<QString> files;
    return files;
}
QMutex& local_files_lock() {
    static QMutex lock;
    return lock;
}

// Gives different spellings of one path the same key by resolving "." and ".." segments:
// "/tmp/a/../b.txt" and "/tmp/b.txt" are equal in the set. Inserting and looking up must both go
// through here.
QString key_of(const QUrl& url) {
    return url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

} // namespace

AttachmentWidget::AttachmentWidget(const QJsonObject& message, bool on_operator, int max_width,
                                   const MessageFonts& fonts, const AppConfig& config)
    : kind_(attachment_kind(message))
    , on_operator_(on_operator)
    , address_(attachment_address(message, config)) {
    const QString own = text_or(message.value(QLatin1String("local_file")));
    // The set lives in memory, so a path from an earlier run leaves local_file_ empty unless
    // local_file_address has been called for it in this one.
    if (!own.isEmpty() && attached_here(own)) {
        local_file_ = own;
    }
    const int inner_max = std::max(1, max_width - 2 * INSET);
    const QString size_label =
        safe_plain_text(text_or(message.value(QLatin1String("attachment_size_label"))));
    const QString name = attachment_name(message);
    int inner = 0;
    if (kind_ == QLatin1String("image")) {
        name_ = TextBlock(name, fonts.card_title, inner_max, TextBlock::Mode::Elide);
        meta_ = TextBlock(size_label, fonts.caption, inner_max, TextBlock::Mode::Elide);
        inner = std::max({ImagePlaceholder::SIZE.width(), int(name_.width()), int(meta_.width())});
        // Without a size label the gap above it goes too, and the height ends with the name.
        height_ = ImagePlaceholder::SIZE.height() + SPACING + int(name_.height()) +
                  (meta_.empty() ? 0 : SPACING + int(meta_.height()));
    } else if (kind_ == QLatin1String("audio")) {
        const QString duration = text_or(message.value(QLatin1String("duration"))).trimmed();
        // A voice message's name is not painted and does not count towards the block's size;
        // name() and the frame's tooltip still use it.
        name_ = TextBlock(name, fonts.card_title, inner_max, TextBlock::Mode::Elide);
        meta_ = TextBlock(duration.isEmpty() ? NO_DURATION : safe_plain_text(duration),
                          fonts.caption, inner_max, TextBlock::Mode::Elide);
        glyph_ =
            TextBlock(GLYPHS[QStringLiteral("play")], fonts.glyph, PLAY, TextBlock::Mode::Elide);
        pause_ =
            TextBlock(GLYPHS[QStringLiteral("pause")], fonts.glyph, PLAY, TextBlock::Mode::Elide);
        // With a duration 40 wide this is 34 + 7 + 150 + 7 + 40 = 238, and natural_width_ becomes
        // 260 with both insets.
        inner = PLAY + SPACING + WAVE_MIN + SPACING + int(meta_.width());
        height_ = std::max({PLAY, WAVE_HEIGHT, int(meta_.height())});
    } else {
        const int column = std::max(1, inner_max - TILE - SPACING);
        name_ = TextBlock(name, fonts.card_title, column, TextBlock::Mode::Elide);
        // Without a size the second line shows the kind in capitals, so a PDF reads "PDF" and an
        // explicit kind shows as its own word.
        meta_ = TextBlock(size_label.isEmpty() ? kind_.toUpper() : size_label, fonts.caption,
                          column, TextBlock::Mode::Elide);
        const bool pdf = kind_ == QLatin1String("pdf");
        tile_ = TextBlock(pdf ? QStringLiteral("PDF") : QStringLiteral("FILE"),
                          pdf ? fonts.tile_pdf : fonts.tile_file, TILE, TextBlock::Mode::Elide);
        inner = TILE + SPACING + int(std::max(name_.width(), meta_.width()));
        height_ = std::max(TILE, int(name_.height() + COLUMN_SPACING + meta_.height()));
    }
    natural_width_ = inner + 2 * INSET;
    // The border and vertical margin come on top of the content: a row as high as the tile gives
    // 42 + 2 * (1 + 9) = 62.
    height_ += 2 * (LINE + MARGIN_Y);
    width_ = natural_width_;
}

void AttachmentWidget::set_width(int width) {
    width_ = std::max(width, natural_width_);
}

QRect AttachmentWidget::play_rect() const {
    const int inner_height = height_ - 2 * (LINE + MARGIN_Y);
    return QRect(INSET, LINE + MARGIN_Y + (inner_height - PLAY) / 2, PLAY, PLAY);
}

QSize AttachmentWidget::picture_size() {
    return ImagePlaceholder::SIZE;
}

QRectF AttachmentWidget::wave_rect() const {
    const int inner_width = width_ - 2 * INSET;
    const int inner_height = height_ - 2 * (LINE + MARGIN_Y);
    // The wave takes what the button, two gaps and the duration leave: for a width_ of 300 and a
    // duration 40 wide, 278 - 34 - 7 - 7 - 40 = 190.
    const int wave_width = inner_width - PLAY - SPACING - SPACING - int(meta_.width());
    return QRectF(INSET + PLAY + SPACING, LINE + MARGIN_Y + (inner_height - WAVE_HEIGHT) / 2.0,
                  std::max(WAVE_MIN, wave_width), WAVE_HEIGHT);
}

qreal AttachmentWidget::wave_fraction(const QPoint& local) const {
    const QRectF wave = wave_rect();
    // Points before the wave give 0 and points past it 1. The wave starts at 11 + 34 + 7 = 52, so
    // at its minimum width of 150 an x of 127 gives 0.5. That minimum also keeps the divisor above
    // zero.
    return std::clamp((local.x() - wave.left()) / wave.width(), 0.0, 1.0);
}

void AttachmentWidget::paint_picture(QPainter& painter, const QPoint& origin,
                                     const QPixmap& picture) const {
    const QRectF frame(origin, QSizeF(picture_size()));
    // The picture covers the frame; what stands out on either side is cut off.
    const QSizeF shown =
        QSizeF(picture.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    // The crop is worked out at the shown size, but drawPixmap wants the source in the picture's
    // own pixels, and scale converts between them. For a 100 × 100 frame and a 400 × 200 picture,
    // shown is 200 × 100 and scale is 2, so source starts at x = 100, y = 0 and measures 200 ×
    // 200.
    const qreal scale = picture.width() / shown.width();
    const QRectF source((shown.width() - frame.width()) / 2 * scale,
                        (shown.height() - frame.height()) / 2 * scale, frame.width() * scale,
                        frame.height() * scale);
    QPainterPath rounded;
    rounded.addRoundedRect(frame, 8, 8);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // IntersectClip narrows a clip the caller has set instead of replacing it, and restore brings
    // the caller's back.
    painter.setClipPath(rounded, Qt::IntersectClip);
    painter.drawPixmap(frame, picture, source);
    painter.restore();
}

void AttachmentWidget::paint(QPainter& painter, const QPoint& top_left, const Live& live) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are local to the block, the same ones that play_rect, wave_rect and
    // hit use.
    painter.translate(top_left);
    // A pen is centred on its path, so insetting by half a pixel makes the 1px border fill whole
    // pixels inside the block.
    const QRectF frame = QRectF(0, 0, width_, height_).adjusted(0.5, 0.5, -0.5, -0.5);
    if (on_operator_) {
        painter.setPen(QPen(QColor(ON_PRIMARY_LINE), LINE));
        painter.setBrush(QColor(ON_PRIMARY_FILL));
    } else {
        painter.setPen(QPen(QColor(BORDER), LINE));
        painter.setBrush(QColor(SURFACE_HOVER));
    }
    painter.drawRoundedRect(frame, 8, 8);

    const QColor name_colour = on_operator_ ? WHITE : QColor(TEXT);
    const QColor caption_colour = on_operator_ ? WHITE : QColor(MUTED);
    const int inner_width = width_ - 2 * INSET;
    const int top = LINE + MARGIN_Y;
    const int inner_height = height_ - 2 * top;
    if (kind_ == QLatin1String("image")) {
        const QPoint origin(INSET + (inner_width - ImagePlaceholder::SIZE.width()) / 2, top);
        if (live.picture.isNull()) {
            ImagePlaceholder::paint(painter, origin);
        } else {
            paint_picture(painter, origin, live.picture);
        }
        const qreal name_top = top + ImagePlaceholder::SIZE.height() + SPACING;
        painter.setPen(name_colour);
        name_.draw(painter, QPointF(INSET, name_top), inner_width);
        painter.setPen(caption_colour);
        meta_.draw(painter, QPointF(INSET, name_top + name_.height() + SPACING), inner_width);
    } else if (kind_ == QLatin1String("audio")) {
        const QRect play = play_rect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(WHITE);
        painter.drawEllipse(play);
        painter.setPen(QColor(PRIMARY));
        // Both glyphs were laid out in the constructor, so a change between play and pause moves
        // nothing else in the block.
        const TextBlock& glyph = live.playing ? pause_ : glyph_;
        glyph.draw(
            painter,
            QPointF(play.x() + (PLAY - glyph.width()) / 2, play.y() + (PLAY - glyph.height()) / 2),
            glyph.width());
        Waveform::paint_bars(painter, wave_rect(), live.played,
                             on_operator_ ? WHITE : QColor(PRIMARY));
        painter.setPen(caption_colour);
        meta_.draw(
            painter,
            QPointF(INSET + inner_width - meta_.width(), top + (inner_height - meta_.height()) / 2),
            meta_.width());
    } else {
        const bool pdf = kind_ == QLatin1String("pdf");
        const QRectF tile(INSET, top + (inner_height - TILE) / 2.0, TILE, TILE);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(pdf ? DANGER_TRACK : PRIMARY_SOFT));
        painter.drawRoundedRect(tile, 7, 7);
        painter.setPen(QColor(pdf ? DANGER_DARK : PRIMARY));
        tile_.draw(painter,
                   tile.topLeft() +
                       QPointF((TILE - tile_.width()) / 2, (TILE - tile_.height()) / 2),
                   tile_.width());
        const int column_left = INSET + TILE + SPACING;
        const int column_width = inner_width - TILE - SPACING;
        // Name and second line are centred as one group beside the tile, whichever of the two is
        // taller.
        const qreal block = name_.height() + COLUMN_SPACING + meta_.height();
        const qreal name_top = top + (inner_height - block) / 2;
        painter.setPen(name_colour);
        name_.draw(painter, QPointF(column_left, name_top), column_width);
        painter.setPen(on_operator_ ? SOFT_WHITE : QColor(MUTED));
        meta_.draw(painter, QPointF(column_left, name_top + name_.height() + COLUMN_SPACING),
                   column_width);
    }
    painter.restore();
}

AttachmentWidget::Part AttachmentWidget::hit(const QPoint& local) const {
    if (!QRect(0, 0, width_, height_).contains(local)) {
        return Part::None;
    }
    if (kind_ == QLatin1String("audio")) {
        const QRect play = play_rect();
        const QPoint d = local - play.center();
        // The button is a disc, so the corners of its square do not count. Squared distances are
        // compared with 17 * 17 = 289: an offset of (12, 12) gives 288 and hits, (13, 13) gives
        // 338 and misses.
        if (d.x() * d.x() + d.y() * d.y() <= (PLAY / 2) * (PLAY / 2)) {
            return Part::Play;
        }
        if (wave_rect().contains(local)) {
            return Part::Wave;
        }
    }
    // For a voice message this is the area around the button and the wave; for the other kinds it
    // is the whole block.
    return Part::Frame;
}

QString AttachmentWidget::tooltip(Part part) const {
    switch (part) {
    case Part::Play:
    case Part::Wave:
        return PLAY_TOOLTIP;
    case Part::Frame:
        return meta_.empty() ? name_.text() : name_.text() + QLatin1Char('\n') + meta_.text();
    case Part::None:
        break;
    }
    return {};
}

bool AttachmentWidget::open_address(const std::optional<QString>& address) {
    if (!address || address->isEmpty()) {
        return false;
    }
    // Read as a browser reads an address: blanks, common in file names, and
    // other characters an address may not hold go out percent-encoded.
    const QUrl url(*address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    bool allowed = false;
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        // A web address must also name a host; one without it is refused like an unknown scheme.
        allowed = !url.host().isEmpty();
    } else if (url.isValid() && scheme == QLatin1String("file")) {
        const QMutexLocker hold(&local_files_lock());
        // The lookup uses the key that local_file_address stored, so another spelling of the same
        // path still matches. The lock ends with this branch and is not held while the desktop is
        // called.
        allowed = local_files().contains(key_of(url));
    }
    if (!allowed) {
        diag(QStringLiteral("Attachment"), "refused address:", printable_address(url, *address));
        return false;
    }
    QDesktopServices::openUrl(url);
    return true;
}

bool AttachmentWidget::attached_here(const QString& path) {
    // Built exactly as in local_file_address, so that both reach the same key; a relative path is
    // resolved against the working directory at the time of each call.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    const QMutexLocker hold(&local_files_lock());
    return local_files().contains(key_of(url));
}

QString AttachmentWidget::local_file_address(const QString& path) {
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    const QMutexLocker hold(&local_files_lock());
    local_files().insert(key_of(url));
    // The address goes out as built, without the key's normalising; open_address applies key_of
    // again when it comes back.
    return url.toString(QUrl::FullyEncoded);
}
