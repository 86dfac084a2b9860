#include "app/widgets/messages/timeline_media.h"

#include "app/widgets/common/picture_loader.h"
#include "app/widgets/messages/picture_viewer.h"
#include "app/widgets/messages/voice_playback.h"

#include <QWidget>

namespace {

bool is_image(const AttachmentWidget& attachment) {
    return attachment.kind() == QLatin1String("image");
}

bool is_voice(const AttachmentWidget& attachment) {
    return attachment.kind() == QLatin1String("audio");
}

} // namespace

TimelineMedia::TimelineMedia(const AppConfig& config, QWidget* view)
    : QObject(view)
    , config_(config)
    , view_(view)
    , voice_(new VoicePlayback(config, this)) {
    if (PictureLoader* loader = PictureLoader::instance()) {
        connect(loader, &PictureLoader::picture_ready, this,
                [this](const QString& key, QSize size, const QPixmap&) {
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

QString TimelineMedia::picture_key(const AttachmentWidget& attachment) {
    if (!attachment.local_file().isEmpty()) {
        return PictureLoader::file_address(attachment.local_file());
    }
    return attachment.address().value_or(QString());
}

QString TimelineMedia::voice_address(const AttachmentWidget& attachment) {
    return attachment.address().value_or(QString());
}

bool TimelineMedia::has_picture(const AttachmentWidget& attachment) const {
    // Demo mode has no site to fetch from: only the operator's own files show.
    return is_image(attachment) && !picture_key(attachment).isEmpty() &&
           (!config_.demo_mode || !attachment.local_file().isEmpty());
}

QSize TimelineMedia::shown_size() const {
    return (QSizeF(AttachmentWidget::picture_size()) * view_->devicePixelRatioF()).toSize();
}

AttachmentWidget::Live TimelineMedia::live(const AttachmentWidget& attachment) {
    AttachmentWidget::Live live;
    if (is_voice(attachment)) {
        const QString address = voice_address(attachment);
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
        asked_.insert(key);
        if (attachment.local_file().isEmpty()) {
            loader->fetch(key, size, config_);
        } else {
            loader->fetch_file(attachment.local_file(), size);
        }
    }
    return live;
}

void TimelineMedia::activate(const AttachmentWidget& attachment) {
    if (is_voice(attachment) && !voice_address(attachment).isEmpty()) {
        voice_->toggle(voice_address(attachment), attachment.local_file());
        return;
    }
    if (has_picture(attachment)) {
        auto* viewer =
            new PictureViewer(attachment.address().value_or(QString()), attachment.local_file(),
                              attachment.name(), config_, view_->window());
        viewer->show();
        return;
    }
    attachment.open_attachment();
}

void TimelineMedia::seek(const AttachmentWidget& attachment, qreal fraction) {
    if (is_voice(attachment) && !voice_address(attachment).isEmpty()) {
        voice_->seek(voice_address(attachment), attachment.local_file(), fraction);
    }
}
