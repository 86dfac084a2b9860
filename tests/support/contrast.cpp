/*
 * Measures how far colours stand apart, from single channel values up to a whole image. An image
 * is reduced to its best pixel, with each one compared with the same ground.
 */
#include "support/contrast.h"

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace {

double linear(int channel) {
    // 128 becomes 0.502 and then about 0.216 in linear light.
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relative_luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

double contrast_ratio(const QColor& a, const QColor& b) {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double ink_contrast(const QImage& image, const QColor& ground) {
    // The lowest ratio possible, so an empty image gives 1.
    double most = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            most = std::max(most, contrast_ratio(image.pixelColor(x, y), ground));
        }
    }
    return most;
}
