#pragma once

// The tray menu's own look: it may show before, or outside of, the
// application's style sheet, so it carries its colours in its palette and
// its own sheet.

class QMenu;

// Colours the menu named "varzanoTrayMenu".
void apply_tray_menu_look(QMenu& menu);
