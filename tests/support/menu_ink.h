#pragma once

// Whether an open menu reads right to left, from its render: each entry's
// text starts at the entry's right edge.

#include <QString>

class QMenu;

// True when every entry in view (separators aside) has its text within 30
// pixels of the entry's right edge, and one entry at least is in view. `why`
// gets the first entry that fails, with its ink and its area.
bool menu_reads_right_to_left(QMenu& menu, QString* why);
