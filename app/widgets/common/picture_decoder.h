#pragma once

// Turns a downloaded picture into images of the sizes views show it at; safe
// on any thread. The picture's size is read from its header first, and one
// of more than PICTURE_MAX_PIXELS is refused before a pixel is decoded; no
// decoding may allocate more than that many pixels either, for formats whose
// header does not tell.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

inline constexpr qint64 PICTURE_MAX_PIXELS = 4096 * 4096;

struct DecodedPicture {
    enum class Outcome { Decoded, TooManyPixels, NotAPicture };
    Outcome outcome = Outcome::NotAPicture;
    // One per size asked for when decoded, in their order, ready to paint.
    QList<QImage> images;
};

// Each image just covers its size with the picture's proportions kept, and
// is never larger than the picture itself.
DecodedPicture decode_picture(const QByteArray& bytes, const QList<QSize>& sizes);

// The size a picture of `original` is decoded to for `target`; an empty
// target keeps the original.
QSize covering_size(QSize original, QSize target);
