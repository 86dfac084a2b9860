/*
 * Grabs a menu and measures, entry by entry, the gap between the rightmost ink and the entry's
 * right edge, stopping at the first that is too wide.
 */
#include "support/menu_ink.h"

#include "support/ink.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPixmap>

bool menu_reads_right_to_left(QMenu& menu, QString* why) {
    constexpr int SLACK = 30;
    const QImage image = menu.grab().toImage();
    int entries = 0;
    for (QAction* action : menu.actions()) {
        const QRect area = menu.actionGeometry(action);
        // An entry partly scrolled out of view has no full render to measure, so it is not
        // counted.
        if (action->isSeparator() || !action->isVisible() || !menu.rect().contains(area)) {
            continue;
        }
        ++entries;
        // Light enough for the grey of entries that cannot be chosen.
        const InkSpan ink = ink_span(image, area, 190);
        // In an entry whose right edge is 199, ink up to 175 leaves 24 and passes; ink up to 160
        // leaves 39 and fails.
        if (ink.empty() || area.right() - ink.right > SLACK) {
            *why = QStringLiteral("%1: ink %2..%3 in %4..%5")
                       .arg(action->text())
                       .arg(ink.left)
                       .arg(ink.right)
                       .arg(area.left())
                       .arg(area.right());
            return false;
        }
    }
    if (entries == 0) {
        *why = QStringLiteral("no entry in view");
        return false;
    }
    return true;
}
