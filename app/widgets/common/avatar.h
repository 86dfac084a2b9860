#pragma once

#include "app/config.h"

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;

// A person's round picture: coloured initials at once, the downloaded
// picture once the shared loader has it, and an optional presence dot.
class Avatar : public QWidget {
    Q_OBJECT
public:
    explicit Avatar(const QString& name, int size = 42, bool online = false,
                    const std::optional<QString>& image_url = std::nullopt,
                    QWidget* parent = nullptr, const AppConfig& config = CONFIG);

    QString name() const { return name_; }
    bool online() const { return online_; }
    int avatar_size() const { return size_; }
    // The absolute picture address currently wanted, or absent.
    std::optional<QString> image_url() const { return image_url_; }
    bool has_picture() const { return !picture_.isNull(); }
    // The picture as decoded for this avatar; null until it has arrived.
    QPixmap picture() const { return picture_; }

    // A site path or an absolute address; empty or absent shows initials.
    void set_image_url(const std::optional<QString>& value);
    void set_name(const QString& name);
    void set_online(bool online);

    // The first letters of the first and last words that hold a letter, in
    // upper case; "?" when no word does.
    static QString initials(const QString& name);
    // The size, in device pixels, an avatar of `size` asks the picture loader for.
    static QSize picture_size(int size, qreal device_pixel_ratio);
    // Paints an avatar into `rect` (its top-left and width × height) the way
    // the widget paints itself; painted lists use it for their rows.
    // `font` is copied and resized for the initials.
    static void paint(QPainter& painter, const QRect& rect, const QString& name, int size,
                      bool online, const QPixmap& picture, const QFont& font);
    // Index into the five colour pairs: the sum of the name's code points mod 5.
    static int color_index(const QString& name);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void take_picture(const QString& address, QSize size, const QPixmap& picture);

    const AppConfig& config_;
    QString name_;
    int size_;
    bool online_;
    std::optional<QString> image_url_;
    QPixmap picture_;
    QSize asked_size_; // of the picture asked for
};
