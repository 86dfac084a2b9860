#pragma once

#include "app/utils/plain_text.h"

#include <QDate>
#include <QLabel>
#include <QString>

// A plain-text label of any value (character references decoded, never
// markup), with an optional style role, and direction and alignment taken
// from its text. Callers that change the text later call
// apply_text_direction themselves.
QLabel* label(const DisplayValue& text = DisplayValue(), const QString& role = QString(),
              QWidget* parent = nullptr, bool word_wrap = false);

class PlainTextLabel;

// A one-line label as above whose text is cut at its end with "…" when the
// label is narrower: for names and previews that a column or a fixed width
// cuts off.
PlainTextLabel* elided_label(const DisplayValue& text = DisplayValue(),
                             const QString& role = QString(), QWidget* parent = nullptr);

// A label of a calendar day as every page writes one (date_text), written
// anew when the label calendar changes.
QLabel* date_label(const QDate& day, const QString& role = QString(), QWidget* parent = nullptr);
