#pragma once

// A picture of the timeline in a window of its own: fitted to the window at
// first, zoomed with the buttons, Ctrl+wheel or +/-, back to fitted with 0;
// Esc closes it, and "باز کردن در برنامهٔ دیگر" hands the address to the
// desktop as the timeline did before. The picture comes through the picture
// loader (the operator's own upload from its file), at most MAX_PICTURE.

#include "app/config.h"

#include <QDialog>
#include <QPixmap>
#include <QString>

class QLabel;
class QScrollArea;

class PictureViewer : public QDialog {
    Q_OBJECT
public:
    // Device pixels asked of the loader: more than the screen is wasted.
    static constexpr QSize MAX_PICTURE{1600, 1600};
    static constexpr qreal ZOOM_STEP = 1.25;
    static constexpr qreal MAX_ZOOM = 8;

    // `address`: the server's; `local_file`: the operator's own file, read instead.
    PictureViewer(const QString& address, const QString& local_file, const QString& name,
                  const AppConfig& config = CONFIG, QWidget* parent = nullptr);

    bool has_picture() const { return !picture_.isNull(); }
    bool failed() const { return failed_; }
    // Shown size over the picture's own; fitted follows the window.
    qreal zoom() const { return zoom_; }
    bool fitted() const { return fitted_; }
    // The label that shows the picture.
    QLabel* canvas() const { return canvas_; }

    void zoom_in();
    void zoom_out();
    void fit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_picture(const QPixmap& picture);
    void set_zoom(qreal zoom, bool fitted);
    qreal fitting_zoom() const;

    QString key_;
    QString address_;
    QPixmap picture_;
    bool failed_ = false;
    qreal zoom_ = 1;
    bool fitted_ = true;
    QScrollArea* area_ = nullptr;
    QLabel* canvas_ = nullptr;
    QLabel* status_ = nullptr;
};
