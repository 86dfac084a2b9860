#pragma once

// Direction of text where it is shown: in widgets, and when a shown text is cut.

#include "app/utils/direction_runs.h"

#include <QString>

class QFontMetricsF;
class QWidget;

// Sets the widget's layout direction from `text`, and for labels, line edits
// and text editors also the alignment that goes with it: right-to-left text
// at the right edge, other text at the left edge (absolute alignment, so the
// side does not depend on how Qt mirrors logical flags).
void apply_text_direction(QWidget* widget, const QString& text);

// `text` cut at its logical end with "…" to fit `width`, as Qt elides, with
// the isolates the cut opened closed before the "…", so the ellipsis ends
// the text's outermost run instead of a Latin run inside it.
QString elided_display_text(const QFontMetricsF& metrics, const QString& text, qreal width);
