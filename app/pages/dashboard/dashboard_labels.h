#pragma once

// Labels of the dashboard, which is laid out for a Persian reader whatever
// the window's direction: titles at the physical right edge, numbers
// placed there too but never reordered.

#include "app/utils/plain_text.h"

#include <QString>

class QLabel;
class QWidget;

// Right-to-left at the right edge, whatever script the text is in.
QLabel* rtl_label(const DisplayValue& text, const QString& role = QString(),
                  bool word_wrap = false);

// Left-to-right (numbers, durations) at the right edge.
QLabel* ltr_label(const DisplayValue& text, const QString& role = QString());

// Sets the text of a label made by ltr_label or rtl_label; its direction stays.
void set_label_text(QLabel* label, const DisplayValue& text);

// Like set_label_text for server text of any length: past `max_width` in the
// label's font it ends in an ellipsis.
void set_elided_text(QLabel* label, const DisplayValue& text, int max_width);

// A card's title at the right and a text button at the left. The button
// opens nothing yet.
QWidget* dashboard_section_header(const QString& title, const QString& action);
