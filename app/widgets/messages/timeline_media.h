#pragma once

// What the timeline shows of its files beyond their layout, and what a click
// on one does: image messages show their pictures, from the application's
// picture loader (bounded, decoded off the GUI thread and cached by it; the
// operator's own uploads from their files, the site's copy once a file is
// gone), the drawn placeholder while one loads and when it fails; a picture
// opens in the viewer; voice messages play in the timeline's one player;
// other files, and voice messages that cannot be played here, go to the
// desktop. Demo mode has no site: only the operator's own files show and
// play.

#include "app/config.h"
#include "app/widgets/messages/attachment_widget.h"

#include <QObject>
#include <QSet>
#include <QString>

class QWidget;
class VoicePlayback;

class TimelineMedia : public QObject {
    Q_OBJECT
public:
    TimelineMedia(const AppConfig& config, QWidget* view);

    // What to paint `attachment` with now; asks the loader for a picture
    // not there yet (a failed one is not asked for again).
    AttachmentWidget::Live live(const AttachmentWidget& attachment);

    // A click on the file block, or Return on its message.
    void activate(const AttachmentWidget& attachment);
    // A click on a voice message's wave.
    void seek(const AttachmentWidget& attachment, qreal fraction);

    VoicePlayback& voice() const { return *voice_; }

Q_SIGNALS:
    // Something painted changed: a picture came, a voice message moved on.
    void changed();

private:
    // An image whose picture may be shown.
    bool has_picture(const AttachmentWidget& attachment) const;
    // A picture's frame in the view's device pixels.
    QSize shown_size() const;
    // The operator's own file to show or play instead of the site's copy,
    // while it can be read; else empty.
    QString own_picture(const AttachmentWidget& attachment) const;
    static QString own_voice(const AttachmentWidget& attachment);
    // Whose picture it is in the loader.
    QString picture_key(const AttachmentWidget& attachment) const;
    static QString voice_address(const AttachmentWidget& attachment);

    const AppConfig& config_;
    QWidget* view_;
    VoicePlayback* voice_;
    QSet<QString> asked_;
    QSet<QString> failed_;
};
