#pragma once

// The file block inside a bubble, by kind: the picture (drawn in place until
// it has come) with the name for images, a play button and a wave for voice,
// a type tile with name and size for everything else. It lays itself out
// once and paints with a painter; the timeline view places it, brings what
// changes while it is shown (see Live) and routes clicks.

#include "app/config.h"
#include "app/widgets/messages/text_block.h"

#include <QJsonObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

class QPainter;
struct MessageFonts;

// What the view brings to a file block's paint: an image's picture once it
// has come, a voice message's playback.
struct AttachmentLive {
    QPixmap picture;
    bool playing = false;
    qreal played = 0; // of the length, 0 to 1
};

class AttachmentWidget {
public:
    enum class Part { None, Frame, Play, Wave };
    using Live = AttachmentLive;
    // The frame an image's picture covers, cropped to it.
    static QSize picture_size();

    // `on_operator`: inside an operator bubble (white on blue).
    AttachmentWidget(const QJsonObject& message, bool on_operator, int max_width,
                     const MessageFonts& fonts, const AppConfig& config = CONFIG);

    const QString& kind() const { return kind_; }
    const QString& name() const { return name_.text(); }
    // The line under the name (size, type, or a voice message's length) and
    // the type tile's word ("PDF", "FILE"; empty for pictures and voice).
    const QString& meta_text() const { return meta_.text(); }
    const QString& tile_text() const { return tile_.text(); }
    // Absolute address to open, or absent.
    const std::optional<QString>& address() const { return address_; }
    // The operator's own upload of this attachment (`local_file`, only when
    // the client attached that file itself), else empty.
    const QString& local_file() const { return local_file_; }

    // The width the block asks for, and its height.
    int natural_width() const { return natural_width_; }
    int height() const { return height_; }
    // The block takes the bubble's width (never less than it asks for).
    void set_width(int width);
    int width() const { return width_; }

    void paint(QPainter& painter, const QPoint& top_left, const Live& live = {}) const;
    Part hit(const QPoint& local) const;
    // Where on the wave a point is, 0 (start) to 1.
    qreal wave_fraction(const QPoint& local) const;
    QString tooltip(Part part) const;

    // Hands the address to the desktop when it may open it; see open_address.
    bool open_attachment() const { return open_address(address_); }

    // Opens http and https addresses, and file addresses that
    // local_file_address made; refuses every other scheme with one
    // diagnostic line, since the desktop would run or read what they name.
    static bool open_address(const std::optional<QString>& address);
    // The file address of a file the client attaches itself (a demo upload),
    // from then on allowed to open.
    static QString local_file_address(const QString& path);
    // Whether local_file_address made the address of `path`.
    static bool attached_here(const QString& path);

private:
    QRect play_rect() const;
    QRectF wave_rect() const;
    void paint_picture(QPainter& painter, const QPoint& origin, const QPixmap& picture) const;

    QString kind_;
    bool on_operator_;
    std::optional<QString> address_;
    QString local_file_;
    TextBlock name_;
    TextBlock meta_;
    TextBlock tile_;
    TextBlock glyph_;
    TextBlock pause_;
    int natural_width_ = 0;
    int width_ = 0;
    int height_ = 0;
};
