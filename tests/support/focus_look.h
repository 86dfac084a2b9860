#pragma once

// The sign of focus on a control, measured from two renders of the same
// area around it, without and with focus: the pixels whose colour changes
// by 3:1 or more are the ring. Each side is scanned across the middle half
// of its length, from outside the control inward, for the first run of
// such pixels; the lines that count are those where the ring starts
// outermost, so where it runs straight. The colours beside the run are
// taken from the render without focus.

#include <QRect>
#include <QString>

class QImage;

struct FocusRingMeasure {
    // The thinnest run over all sides' scan lines, in device pixels.
    int thinnest = 0;
    // The lowest contrast of a ring pixel with the colour it replaced, and
    // of the ring's outer and inner pixels with the unfocused colours just
    // outside and inside it.
    double weakest = 0;
    // Where each was found ("top", "left", ...), for failure messages.
    QString thinnest_at;
    QString weakest_at;
};

// `control` is the control's rect in the images' device pixels; the
// images should hold a few pixels of what surrounds it.
FocusRingMeasure measure_focus_ring(const QImage& plain, const QImage& focused,
                                    const QRect& control);
