#pragma once

// Which edge an open menu's entries are drawn at, read from its render: a
// right-to-left menu starts each entry at its right edge.

#include <QString>
#include <Qt>

class QMenu;

// True when every entry in view (separators aside) has its text within
// `slack` pixels of `edge` and, for the left edge, nearer it than the other,
// and one entry at least is in view. `why` gets the first entry that
// fails, with its ink and its area.
bool menu_text_at(QMenu& menu, Qt::Edge edge, QString* why, int slack = 30);

inline bool menu_reads_right_to_left(QMenu& menu, QString* why) {
    return menu_text_at(menu, Qt::RightEdge, why);
}
