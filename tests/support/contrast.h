#pragma once

// Contrast of two colours as WCAG defines it: the ratio of their relative
// luminances, each plus 0.05, from 1 (the same) to 21 (black on white).
// Text needs 4.5, large text and the sign of focus 3.

class QColor;

// 0 for black to 1 for white; alpha is ignored.
double relative_luminance(const QColor& colour);

// The larger luminance over the smaller, whatever the order.
double contrast_ratio(const QColor& a, const QColor& b);

class QImage;

// How far the drawn pixel that stands out most from `ground` stands out:
// for a render of a text on that ground, the contrast of its ink.
double ink_contrast(const QImage& image, const QColor& ground);
