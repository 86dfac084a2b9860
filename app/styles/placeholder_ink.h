#pragma once

// Placeholders in the muted text colour. Qt 6.4 draws them in the style
// sheet's text colour at half alpha, which stays under 4.5:1 on every
// ground of the theme.

class QApplication;

// Once per application, before its windows are built.
void install_placeholder_ink(QApplication& app);
