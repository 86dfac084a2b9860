#pragma once

// What a paste or a drop brings that is uploaded rather than typed: local
// files, or a picture without text (a screenshot tool's copy). Text, even
// with a picture beside it, stays text.

#include <QImage>
#include <QStringList>

class QMimeData;

struct PastedAttachments {
    QStringList files;
    QImage image;

    bool empty() const { return files.isEmpty() && image.isNull(); }
};

PastedAttachments pasted_attachments(const QMimeData& data);

// `image` as a PNG in the application's cache (temp/), readable by the
// operator alone: the new file's path, or empty when it could not be written.
QString write_pasted_image(const QImage& image);
