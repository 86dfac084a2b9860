#pragma once

#include "app/utils/plain_text.h"

#include <QLabel>
#include <QString>

// A plain-text label of any value (character references decoded, never
// markup), with an optional style role, and direction and alignment taken
// from its text. Callers that change the text later call
// apply_text_direction themselves.
QLabel* label(const DisplayValue& text = DisplayValue(), const QString& role = QString(),
              QWidget* parent = nullptr, bool word_wrap = false);
