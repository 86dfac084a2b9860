/*
 * Decodes picture bytes into one image per size asked for. The header's size is checked first,
 * then the picture is decoded once at the largest covering size, and the others are scaled from
 * that result. It works on its arguments and local objects only.
 */
#include "app/widgets/common/picture_decoder.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace {

constexpr int BYTES_PER_PIXEL = 4;

qint64 area(QSize size) {
    return qint64(size.width()) * size.height();
}

// Painting a pixmap is fastest in the raster engine's own formats.
QImage ready_to_paint(QImage image) {
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
    return image;
}

} // namespace

// The larger of the two ratios makes both sides reach the target: 4096x2048 for 256x256 gives
// ratios 0.0625 and 0.125, so 512x256. A ratio of 1 or more returns the original, so nothing is
// enlarged.
QSize covering_size(QSize original, QSize target) {
    if (original.isEmpty() || target.isEmpty()) {
        return original;
    }
    const double scale = std::max(double(target.width()) / original.width(),
                                  double(target.height()) / original.height());
    if (scale >= 1.0) {
        return original;
    }
    return QSize(std::max(1, int(std::ceil(original.width() * scale))),
                 std::max(1, int(std::ceil(original.height() * scale))));
}

DecodedPicture decode_picture(const QByteArray& bytes, const QList<QSize>& sizes) {
    DecodedPicture out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The limit is in megabytes: 4096 * 4096 pixels of 4 bytes make 64.
    reader.setAllocationLimit(int(PICTURE_MAX_PIXELS * BYTES_PER_PIXEL / (1024 * 1024)));
    const QSize original = reader.size();
    // A header without a size gives (-1, -1), whose area of 1 passes here; the allocation limit
    // then bounds the read.
    if (area(original) > PICTURE_MAX_PIXELS) {
        out.outcome = DecodedPicture::Outcome::TooManyPixels;
        return out;
    }
    // Decoded once for the largest size asked for; smaller ones are scaled from it.
    QSize largest;
    for (const QSize& size : sizes) {
        const QSize covering = covering_size(original, size);
        if (area(covering) > area(largest)) {
            largest = covering;
        }
    }
    if (original.isValid() && largest.isValid() && largest != original) {
        reader.setScaledSize(largest);
    }
    QImage image = reader.read();
    // The outcome is still NotAPicture, its initial value.
    if (image.isNull()) {
        return out;
    }
    image = ready_to_paint(std::move(image));
    // Without a size in the header, the decoded image's own size is the base for scaling.
    const QSize source = original.isValid() ? original : image.size();
    for (const QSize& size : sizes) {
        const QSize covering = covering_size(source, size);
        out.images.append(covering == image.size() ? image
                                                   : image.scaled(covering, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation));
    }
    out.outcome = DecodedPicture::Outcome::Decoded;
    return out;
}
