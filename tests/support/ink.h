#pragma once

// Where something dark was drawn in a render: for checks of which edge a
// text sits at, whatever its font or length.

#include <QRect>

class QImage;

struct InkSpan {
    int left = 0;
    int right = -1;
    bool empty() const { return right < left; }
};

// The columns of `area` (the whole image when empty) that hold a pixel
// darker than `threshold` (grey level 0-255).
InkSpan ink_span(const QImage& image, const QRect& area = QRect(), int threshold = 128);
