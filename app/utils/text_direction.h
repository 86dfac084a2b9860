#pragma once

#include <QString>

class QWidget;

// True when the text holds at least one character of a right-to-left script
// (Hebrew, Arabic with Persian, Syriac, Thaana, NKo and their presentation
// forms). Empty or null text is left-to-right.
bool contains_rtl(const QString& text);

// Sets the widget's layout direction from `text`, and for labels, line edits
// and text editors also the alignment that goes with it: right-to-left text
// at the right edge, other text at the left edge (absolute alignment, so the
// side does not depend on how Qt mirrors logical flags).
void apply_text_direction(QWidget* widget, const QString& text);
