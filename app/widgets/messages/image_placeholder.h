#pragma once

// The stylised picture drawn in place of an image attachment: the picture
// itself is never downloaded into the timeline.

#include <QPoint>
#include <QSize>

class QPainter;

class ImagePlaceholder {
public:
    static constexpr QSize SIZE{220, 118};

    // Paints the picture with its top-left corner at `origin`.
    static void paint(QPainter& painter, const QPoint& origin);
};
