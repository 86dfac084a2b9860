/*
 * Compares two renders pixel by pixel and reduces the difference to one thickness and one
 * contrast, with the place each came from. The four sides share the same scan, which differs per
 * side in start point and inward step. A first pass fills one Line per scan line; a second drops
 * those that start too deep and folds the rest into the result. A side without a ring gives runs
 * of 0, so it shows up as the thinnest.
 */
#include "support/focus_look.h"

#include "support/contrast.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <algorithm>
#include <limits>

namespace {

// Least contrast between the two renders at a pixel for it to count as ring; a fainter change ends
// a run.
constexpr double CHANGED = 3.0;
// How far outside the control a ring may start.
constexpr int REACH = 4;

struct Side {
    const char* name;
    QPoint step; // inward
};

// One scan line: where the ring starts (steps from outside), how many
// pixels it runs, its weakest contrast and where that was.
struct Line {
    int at = 0;
    int run = 0;
    double weakest = std::numeric_limits<double>::max();
    QString where;
};

QString place(const char* side, QPoint p) {
    return QStringLiteral("%1 (%2, %3)").arg(QString::fromLatin1(side)).arg(p.x()).arg(p.y());
}

} // namespace

FocusRingMeasure measure_focus_ring(const QImage& plain, const QImage& focused,
                                    const QRect& control) {
    const QRect image = plain.rect().intersected(focused.rect());
    const auto changed = [&](QPoint p) {
        return image.contains(p) &&
               contrast_ratio(plain.pixelColor(p), focused.pixelColor(p)) >= CHANGED;
    };
    FocusRingMeasure m{std::numeric_limits<int>::max(), std::numeric_limits<double>::max(), {}, {}};
    const Side sides[] = {
        {"top", {0, 1}}, {"bottom", {0, -1}}, {"left", {1, 0}}, {"right", {-1, 0}}};
    for (const Side& side : sides) {
        const bool horizontal = side.step.y() != 0;
        const int length = horizontal ? control.width() : control.height();
        // Stops half way in, so opposite sides do not count each other's ring: at a height of 40
        // the scan takes 4 + 20 = 24 steps, 4 outside and 20 over the control's rows.
        const int depth = REACH + (horizontal ? control.height() : control.width()) / 2;
        QList<std::pair<QPoint, Line>> lines;
        // Leaves out a quarter at either end, where the corners are: a width of 100 gives offsets
        // 25 to 75.
        for (int along = length / 4; along <= 3 * length / 4; ++along) {
            const QPoint start =
                horizontal
                    ? QPoint(control.left() + along,
                             side.step.y() > 0 ? control.top() - REACH : control.bottom() + REACH)
                    : QPoint(side.step.x() > 0 ? control.left() - REACH : control.right() + REACH,
                             control.top() + along);
            Line line;
            while (line.at < depth && !changed(start + side.step * line.at)) {
                ++line.at;
            }
            while (line.at + line.run < depth &&
                   changed(start + side.step * (line.at + line.run))) {
                ++line.run;
            }
            // With `at` 0 this lies a step before the scan's start and may be off the image, which
            // the contains() test below catches.
            const QPoint outside = start + side.step * (line.at - 1);
            const QPoint inside = start + side.step * (line.at + line.run);
            for (int i = 0; i < line.run; ++i) {
                const QPoint p = start + side.step * (line.at + i);
                const QColor ring = focused.pixelColor(p);
                // Each pixel against what it replaced; the ring's edges
                // against what borders them.
                QList<QPoint> against{p};
                // In a ring one pixel wide this test and the next both hold, so that pixel is
                // compared with what it replaced, with the outside and with the inside.
                if (i == 0) {
                    against << outside;
                }
                if (i == line.run - 1) {
                    against << inside;
                }
                for (const QPoint next : against) {
                    if (!image.contains(next)) {
                        continue;
                    }
                    const QColor other = plain.pixelColor(next);
                    const double c = contrast_ratio(ring, other);
                    if (c < line.weakest) {
                        line.weakest = c;
                        line.where =
                            place(side.name, p) +
                            QStringLiteral(": %1 against %2").arg(ring.name(), other.name());
                    }
                }
            }
            lines.append({start + side.step * line.at, line});
        }
        // Only where the ring runs straight along the side, at its
        // outermost: through a rounded side a scan line cuts it aslant,
        // into pixels it covers in part.
        int outermost = depth;
        for (const auto& [p, line] : lines) {
            if (line.run > 0) {
                outermost = std::min(outermost, line.at);
            }
        }
        for (const auto& [p, line] : lines) {
            // Lines without a run stay in, so a gap in the ring brings `thinnest` down to 0. With
            // `outermost` 2, a line whose ring starts at 3 is left out.
            if (line.run > 0 && line.at != outermost) {
                continue;
            }
            if (line.run < m.thinnest) {
                m.thinnest = line.run;
                m.thinnest_at = place(side.name, p);
            }
            if (line.run > 0 && line.weakest < m.weakest) {
                m.weakest = line.weakest;
                m.weakest_at = line.where;
            }
        }
    }
    // No ring pixel was found on any side: 0 fails a check for a least contrast, where the
    // starting maximum would pass it.
    if (m.weakest == std::numeric_limits<double>::max()) {
        m.weakest = 0;
    }
    return m;
}
