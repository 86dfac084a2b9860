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

// Left-to-right (numbers, durations) at the right edge. An elided one cuts a
// long text with "…" rather than widen its card.
QLabel* ltr_label(const DisplayValue& text, const QString& role = QString(), bool elided = false);

// Sets the text of a label made by ltr_label or rtl_label; its direction stays.
void set_label_text(QLabel* label, const DisplayValue& text);

// A card's title at the right and a text button at the left. The button
// opens nothing yet.
QWidget* dashboard_section_header(const QString& title, const QString& action);
