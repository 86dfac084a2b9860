#include "support/menu_ink.h"

#include "support/ink.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPixmap>

bool menu_text_at(QMenu& menu, Qt::Edge edge, QString* why, int slack) {
    const QImage image = menu.grab().toImage();
    int entries = 0;
    for (QAction* action : menu.actions()) {
        const QRect area = menu.actionGeometry(action);
        if (action->isSeparator() || !action->isVisible() || !menu.rect().contains(area)) {
            continue;
        }
        ++entries;
        // Light enough for the grey of entries that cannot be chosen.
        const InkSpan ink = ink_span(image, area, 190);
        const int left_gap = ink.left - area.left();
        const int right_gap = area.right() - ink.right;
        const bool placed =
            !ink.empty() && (edge == Qt::RightEdge ? right_gap <= slack
                                                   : left_gap <= slack && right_gap > left_gap);
        if (!placed) {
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
