#include "support/ink.h"

#include <QImage>
#include <algorithm>

InkSpan ink_span(const QImage& image, const QRect& area, int threshold) {
    const QRect box = (area.isEmpty() ? image.rect() : area).intersected(image.rect());
    InkSpan span{box.right() + 1, -1};
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (qGray(image.pixel(x, y)) < threshold) {
                span.left = std::min(span.left, x);
                span.right = std::max(span.right, x);
            }
        }
    }
    return span;
}
