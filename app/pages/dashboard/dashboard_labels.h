#pragma once

// Labels of the dashboard: titles at the leading (right) edge whatever their
// script, numbers placed there too but left to right, never reordered.

#include "app/utils/plain_text.h"

#include <QString>

class QLabel;
class QWidget;

// At the leading edge, whatever script the text is in.
QLabel* rtl_label(const DisplayValue& text, const QString& role = QString(),
                  bool word_wrap = false);

// Left-to-right (numbers, durations) at the leading edge. An elided one cuts
// a long text with "…" rather than widen its card.
QLabel* ltr_label(const DisplayValue& text, const QString& role = QString(), bool elided = false);

// Sets the text of a label made by ltr_label or rtl_label; its direction stays.
void set_label_text(QLabel* label, const DisplayValue& text);

// A card's title at the leading edge and a text button at the trailing one.
// The button opens nothing yet.
QWidget* dashboard_section_header(const QString& title, const QString& action);
