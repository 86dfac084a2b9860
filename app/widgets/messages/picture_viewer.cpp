/*
 * Shows one picture in a dialog, read from a local file when one is given and from the server
 * address otherwise. The constructor takes the picture from the loader's cache, or asks for it and
 * waits for the loader's signals; both ways end in show_picture. Buttons, keys, Ctrl+wheel and
 * window resizes then meet in set_zoom, which scales the kept picture_ anew and records in fitted_
 * whether the zoom goes on following the window.
 */
#include "app/widgets/messages/picture_viewer.h"

#include "app/widgets/common/action_button.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/picture_loader.h"
#include "app/widgets/messages/attachment_widget.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const QString LOADING = QStringLiteral("در حال بارگیری تصویر…");
const QString NOT_LOADED = QStringLiteral("تصویر بارگیری نشد.");
const QString OPEN_OUTSIDE = QStringLiteral("باز کردن در برنامهٔ دیگر");
const QString ZOOM_IN = QStringLiteral("بزرگ‌نمایی");
const QString ZOOM_OUT = QStringLiteral("کوچک‌نمایی");
const QString FIT = QStringLiteral("اندازهٔ پنجره");
const QString CLOSE = QStringLiteral("بستن");

constexpr QSize START_SIZE{900, 680};
constexpr int MARGIN = 12;

ActionButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new ActionButton(text, std::nullopt, QStringLiteral("secondary"), parent);
    b->setObjectName(name);
    return b;
}

} // namespace

PictureViewer::PictureViewer(const QString& address, const QString& local_file, const QString& name,
                             const AppConfig& config, QWidget* parent)
    : QDialog(parent)
    , address_(address) {
    setObjectName(QStringLiteral("pictureViewer"));
    setWindowTitle(name);
    // The dialog deletes itself when closed, so it must be created with new, and a pointer kept to
    // it dangles after that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(START_SIZE);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    column->setSpacing(MARGIN);
    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("pictureArea"));
    area_->setAlignment(Qt::AlignCenter);
    area_->setFrameShape(QFrame::NoFrame);
    // The filter reads area_, so it goes in once area_ is set. It runs before the scroll area's
    // own handling, which lets it take Ctrl+wheel before the area scrolls.
    area_->viewport()->installEventFilter(this);
    canvas_ = new QLabel(area_);
    canvas_->setObjectName(QStringLiteral("pictureCanvas"));
    canvas_->setAlignment(Qt::AlignCenter);
    area_->setWidget(canvas_);
    column->addWidget(area_, 1);
    status_ = label(LOADING, QStringLiteral("caption"), this);
    status_->setObjectName(QStringLiteral("pictureStatus"));
    status_->setAlignment(Qt::AlignCenter);
    column->addWidget(status_);

    auto* row = new QHBoxLayout;
    auto* zoom_in_button = button(ZOOM_IN, QStringLiteral("zoomIn"), this);
    auto* zoom_out_button = button(ZOOM_OUT, QStringLiteral("zoomOut"), this);
    auto* fit_button = button(FIT, QStringLiteral("zoomFit"), this);
    auto* outside = button(OPEN_OUTSIDE, QStringLiteral("openOutside"), this);
    auto* close_button = button(CLOSE, QStringLiteral("closeViewer"), this);
    for (QWidget* w : {zoom_in_button, zoom_out_button, fit_button}) {
        // A click on a zoom button leaves the keyboard focus where it was.
        w->setFocusPolicy(Qt::NoFocus);
        row->addWidget(w);
    }
    row->addStretch();
    row->addWidget(outside);
    row->addWidget(close_button);
    column->addLayout(row);
    connect(zoom_in_button, &QPushButton::clicked, this, &PictureViewer::zoom_in);
    connect(zoom_out_button, &QPushButton::clicked, this, &PictureViewer::zoom_out);
    connect(fit_button, &QPushButton::clicked, this, &PictureViewer::fit);
    connect(close_button, &QPushButton::clicked, this, &QDialog::close);
    // Captured by value below, because local_file is only a reference to the caller's string and
    // the click comes later.
    const QString own =
        local_file.isEmpty() ? QString() : AttachmentWidget::local_file_address(local_file);
    connect(outside, &QPushButton::clicked, this,
            [this, own] { AttachmentWidget::open_address(own.isEmpty() ? address_ : own); });
    outside->setEnabled(!own.isEmpty() || !address_.isEmpty());

    PictureLoader* loader = PictureLoader::instance();
    // The loader's signals name a picture by this key: the file's address for a local file, the
    // server's address otherwise.
    key_ = local_file.isEmpty() ? address : PictureLoader::file_address(local_file);
    const QPixmap ready = loader->cached(key_, MAX_PICTURE);
    if (!ready.isNull()) {
        // The window has not been laid out yet, so this first fit is provisional; fitted_ stays
        // true and resizeEvent fits again at the real size.
        show_picture(ready);
        return;
    }
    // Connected before the fetch below, so an answer given during the call is not missed. The
    // loader is shared and reports other pictures too, including this one at the timeline's size,
    // hence the test of both key and size.
    connect(loader, &PictureLoader::picture_ready, this,
            [this](const QString& key, QSize size, const QPixmap& picture) {
                if (key == key_ && size == MAX_PICTURE) {
                    show_picture(picture);
                }
            });
    connect(loader, &PictureLoader::picture_failed, this, [this](const QString& key) {
        // The failure signal carries no size, so only the key can be compared; a picture already
        // shown is not replaced by the message.
        if (key == key_ && picture_.isNull()) {
            failed_ = true;
            status_->setText(NOT_LOADED);
        }
    });
    if (local_file.isEmpty()) {
        loader->fetch(address, MAX_PICTURE, config);
    } else {
        loader->fetch_file(local_file, MAX_PICTURE);
    }
}

void PictureViewer::show_picture(const QPixmap& picture) {
    picture_ = picture;
    status_->hide();
    // Starts fitted again, dropping a zoom chosen while the picture was still loading.
    set_zoom(fitting_zoom(), true);
}

qreal PictureViewer::fitting_zoom() const {
    if (picture_.isNull()) {
        // Keeps the divisions below from dividing by a zero width or height.
        return 1;
    }
    // The viewport is measured in logical pixels and the zoom in device pixels, hence the ratio
    // below. A 1600x900 picture in an 800x600 viewport gives min(0.5, 0.67) = 0.5 at ratio 1, and
    // 1.0 at ratio 2.
    const QSize room = area_->viewport()->size();
    const qreal zoom =
        std::min(qreal(room.width()) / picture_.width(), qreal(room.height()) / picture_.height());
    // A small picture is not blown up to fit.
    return std::min(zoom * devicePixelRatioF(), 1.0);
}

// The state is stored even without a picture. Scaling starts from picture_ and not from the pixmap
// on show, so repeated zooming does not add up losses.
void PictureViewer::set_zoom(qreal zoom, bool fitted) {
    fitted_ = fitted;
    zoom_ = std::clamp(zoom, 0.05, MAX_ZOOM);
    if (picture_.isNull()) {
        return;
    }
    // At least one pixel each way: 1600x4 at zoom 0.05 rounds to 80x0, and scaling to an empty
    // size would give a null pixmap.
    const QSize device = (QSizeF(picture_.size()) * zoom_).toSize().expandedTo({1, 1});
    QPixmap shown = picture_.scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(devicePixelRatioF());
    canvas_->setPixmap(shown);
    // The scroll area does not resize its widget by itself, so the canvas takes the picture's
    // logical size here and scroll bars follow from it.
    canvas_->resize(shown.deviceIndependentSize().toSize());
}

void PictureViewer::zoom_in() {
    // A step by hand ends the fitted state, so a later resize leaves the zoom alone. From 0.5 one
    // step in gives 0.625, and one step out returns to 0.5.
    set_zoom(zoom_ * ZOOM_STEP, false);
}

void PictureViewer::zoom_out() {
    set_zoom(zoom_ / ZOOM_STEP, false);
}

void PictureViewer::fit() {
    set_zoom(fitting_zoom(), true);
}

void PictureViewer::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus is Shift with the equals key, so the bare key zooms in as well.
    case Qt::Key_Equal:
        zoom_in();
        return;
    case Qt::Key_Minus:
        zoom_out();
        return;
    case Qt::Key_0:
        fit();
        return;
    default:
        break;
    }
    // Other keys must reach QDialog, which closes the window on Esc.
    QDialog::keyPressEvent(event);
}

void PictureViewer::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (fitted_) {
        fit();
    }
}

bool PictureViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            wheel->angleDelta().y() > 0 ? zoom_in() : zoom_out();
            // Stops the event here; otherwise the area would scroll as well as zoom.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
