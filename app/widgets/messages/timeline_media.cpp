/*
 * Decides what a timeline attachment shows and does when clicked, by its kind. Painting calls
 * live(), which returns the cached picture or requests it once; the loader's answer takes the key
 * out of asked_, and changed() then calls for a repaint that finds the picture in the cache. A
 * failure moves the key to failed_, which also turns a local file's picture over to the site's
 * address. Voice state comes from the one VoicePlayback, and clicks go to it, to a PictureViewer
 * or to the desktop.
 */
#include "app/widgets/messages/timeline_media.h"

#include "app/widgets/common/picture_loader.h"
#include "app/widgets/messages/picture_viewer.h"
#include "app/widgets/messages/voice_playback.h"

#include <QFileInfo>
#include <QWidget>

namespace {

bool is_image(const AttachmentWidget& attachment) {
    return attachment.kind() == QLatin1String("image");
}

bool is_voice(const AttachmentWidget& attachment) {
    return attachment.kind() == QLatin1String("audio");
}

} // namespace

// config is kept by reference and must outlive this object; view is the parent and deletes it.
TimelineMedia::TimelineMedia(const AppConfig& config, QWidget* view)
    : QObject(view)
    , config_(config)
    , view_(view)
    , voice_(new VoicePlayback(config, this)) {
    if (PictureLoader* loader = PictureLoader::instance()) {
        connect(loader, &PictureLoader::picture_ready, this,
                [this](const QString& key, QSize size, const QPixmap&) {
                    // The size is tested first, so a picture loaded for the viewer does not use up
                    // the timeline's request. remove() is true only for a key asked for here,
                    // which spares repaints for other pictures.
                    if (size == shown_size() && asked_.remove(key)) {
                        Q_EMIT changed();
                    }
                });
        connect(loader, &PictureLoader::picture_failed, this, [this](const QString& key) {
            if (asked_.remove(key)) {
                failed_.insert(key);
            }
        });
    }
    connect(voice_, &VoicePlayback::changed, this, &TimelineMedia::changed);
    // What cannot be played here opens outside, as every file did.
    connect(voice_, &VoicePlayback::failed, this,
            [](const QString& address) { AttachmentWidget::open_address(address); });
}

QString TimelineMedia::own_picture(const AttachmentWidget& attachment) const {
    const QString& path = attachment.local_file();
    // Once it cannot be read (a pasted picture's file goes after its
    // upload), the site's copy shows instead.
    return path.isEmpty() || failed_.contains(PictureLoader::file_address(path)) ? QString() : path;
}

QString TimelineMedia::own_voice(const AttachmentWidget& attachment) {
    const QString& path = attachment.local_file();
    // Looked up at each call, so a file that has since gone is no longer offered. An empty path
    // does not exist either.
    return QFileInfo::exists(path) ? path : QString();
}

// Must match the key the loader reports, as asked_ and failed_ are searched by it. It changes from
// the file's address to the site's once the file is in failed_.
QString TimelineMedia::picture_key(const AttachmentWidget& attachment) const {
    const QString own = own_picture(attachment);
    return own.isEmpty() ? attachment.address().value_or(QString())
                         : PictureLoader::file_address(own);
}

QString TimelineMedia::voice_address(const AttachmentWidget& attachment) {
    return attachment.address().value_or(QString());
}

bool TimelineMedia::has_picture(const AttachmentWidget& attachment) const {
    // Demo mode has no site to fetch from: only the operator's own files show.
    return is_image(attachment) && !picture_key(attachment).isEmpty() &&
           (!config_.demo_mode || !own_picture(attachment).isEmpty());
}

QSize TimelineMedia::shown_size() const {
    // A 200x100 frame at a pixel ratio of 1.5 asks for 300x150.
    return (QSizeF(AttachmentWidget::picture_size()) * view_->devicePixelRatioF()).toSize();
}

AttachmentWidget::Live TimelineMedia::live(const AttachmentWidget& attachment) {
    AttachmentWidget::Live live;
    if (is_voice(attachment)) {
        const QString address = voice_address(attachment);
        // The player holds one message at a time, so only the attachment with its address gets
        // live values. Two empty addresses would otherwise compare equal.
        if (!address.isEmpty() && address == voice_->address()) {
            live.playing = voice_->playing();
            live.played = voice_->played();
        }
        return live;
    }
    PictureLoader* loader = PictureLoader::instance();
    const QString key = picture_key(attachment);
    if (!has_picture(attachment) || loader == nullptr || failed_.contains(key)) {
        return live;
    }
    const QSize size = shown_size();
    live.picture = loader->cached(key, size);
    if (live.picture.isNull() && !asked_.contains(key)) {
        // Noted before the fetch, so an answer during the call finds the key, and repaints in the
        // meantime do not ask again.
        asked_.insert(key);
        const QString own = own_picture(attachment);
        if (own.isEmpty()) {
            loader->fetch(key, size, config_);
        } else {
            loader->fetch_file(own, size);
        }
    }
    return live;
}

// The order matters: a voice message without an address, or an image with no picture to show,
// falls through to open_attachment.
void TimelineMedia::activate(const AttachmentWidget& attachment) {
    if (is_voice(attachment) && !voice_address(attachment).isEmpty()) {
        voice_->toggle(voice_address(attachment), own_voice(attachment));
        return;
    }
    if (has_picture(attachment)) {
        // Not kept or deleted here, as the viewer deletes itself on closing.
        auto* viewer =
            new PictureViewer(attachment.address().value_or(QString()), own_picture(attachment),
                              attachment.name(), config_, view_->window());
        viewer->show();
        return;
    }
    attachment.open_attachment();
}

void TimelineMedia::seek(const AttachmentWidget& attachment, qreal fraction) {
    // Other kinds, and voice messages without an address, are ignored.
    if (is_voice(attachment) && !voice_address(attachment).isEmpty()) {
        voice_->seek(voice_address(attachment), own_voice(attachment), fraction);
    }
}
