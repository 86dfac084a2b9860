#pragma once

// The reading order of plain text, with Qt Core alone (the parsers' fuzzing
// build links it too).

#include <QString>

// True when the text holds at least one character of a right-to-left script
// (Hebrew, Arabic with Persian, Syriac, Thaana, NKo and their presentation
// forms). Empty or null text is left-to-right.
bool contains_rtl(const QString& text);

// A text to show with each left-to-right run that follows right-to-left
// letters (a shortcode "/registered", "#1723", "#ORD-88421" at the start of
// a line, an e-mail address, a Latin name) in its own left-to-right isolate
// (U+2066 … U+2069), so Persian around it cannot pull its leading "#" or
// "/" to the other side. A run is Latin letters and digits with what lies
// between them, the signs written onto its ends ("#", "/", "@", "+", "%" …)
// and brackets around it; it ends at a line break or a right-to-left
// letter. What comes before the first right-to-left letter is left alone:
// the text's own first strong letter keeps deciding its direction. For
// display only; what is sent or stored never carries the isolates.
QString isolate_left_to_right_runs(const QString& text);
