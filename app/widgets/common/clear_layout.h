#pragma once

class QLayout;

// Empties the layout: widgets are scheduled for deletion (they go when
// control returns to the event loop, so a row may rebuild its own list from
// its click handler), nested layouts are emptied the same way, and spacers
// and the emptied layouts are released.
void clear_layout(QLayout* layout);
