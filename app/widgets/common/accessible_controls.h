#pragma once

// What assistive technology is told about the kit's controls beyond what
// Qt's own interfaces say: names without icon glyphs, descriptions that are
// plain text and say something the name does not, decorative glyph labels
// out of sight, and roles a widget's class cannot tell.

#include <QString>

class QWidget;

// Installs the interface factory (once). Widgets that rely on it call it
// before they are first asked for an interface.
void install_accessible_controls();

enum class AccessibleRole {
    PageTab = 1, // a checkable button that selects what a page shows
    Page,        // a page of the main window's stack, or the area it scrolls in:
                 // a region named after the page
    Alert,       // a label that reports a failure while it is shown
};

void set_accessible_role(QWidget* widget, AccessibleRole role);

// The description a control reads out: its accessible description, else its
// tooltip as plain text; empty when that only repeats `name`.
QString accessible_description(const QWidget& widget, const QString& name);
