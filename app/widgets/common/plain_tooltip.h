#pragma once

// Tooltips that are always text. Qt reads a tooltip that looks like markup
// as rich text, so a server text such as "<b>x</b>" would show bold; these
// helpers hand Qt an escaped form that shows the characters as they are.

#include <QString>

class QWidget;

// The tooltip form of a text as it is shown (a label's text, or any plain
// text): direction controls dropped and isolated as labels show it, then
// escaped, line breaks kept. Empty for an empty text.
QString plain_tooltip(const QString& text);

// Sets the widget's tooltip to plain_tooltip(text).
void set_plain_tooltip(QWidget* widget, const QString& text);
