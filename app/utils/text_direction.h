#pragma once

// Direction of text where it is shown, in a right-to-left application.
// Layouts are written in logical terms (leading = the right edge) and Qt
// mirrors them; each text widget takes its direction from the script it
// shows; a shown text that is cut keeps its runs; the few places that read
// left to right on purpose are islands made here.

#include "app/utils/direction_runs.h"

#include <QString>
#include <Qt>

class QFontMetricsF;
class QPainter;
class QWidget;

// The direction of the text's own script, as contains_rtl decides.
Qt::LayoutDirection text_direction(const QString& text);

// Sets the widget's layout direction from `text`, and for labels, line edits
// and text editors also the alignment that goes with it: right-to-left text
// at the right edge, other text at the left edge (absolute alignment, so the
// side does not depend on how Qt mirrors logical flags).
void apply_text_direction(QWidget* widget, const QString& text);

// `text` cut at its logical end with "…" to fit `width`, as Qt elides, with
// the isolates the cut opened closed before the "…", so the ellipsis ends
// the text's outermost run instead of a Latin run inside it.
QString elided_display_text(const QFontMetricsF& metrics, const QString& text, qreal width);

// A logical side (Qt::AlignLeading, Qt::AlignTrailing; Qt::AlignLeft and
// Qt::AlignRight are the same flags) in the application's direction, made
// absolute. Labels and edits resolve a logical side against their own text,
// and a box places an item by the item's own direction, which for a label
// follows its script: text that keeps to a side of the page whatever its
// script, and such a label's place in a row, take the side from here.
Qt::Alignment application_side(Qt::Alignment side);

// Puts the text of a label or line edit at `side` of the application (as
// above), keeping its vertical alignment; its direction stays its script's.
void align_text(QWidget* widget, Qt::Alignment side);

// A deliberate left-to-right island: an e-mail address, a phone number, a
// figure, a chart. The widget and what it holds lay out and paint left to
// right; a label's or edit's text keeps to `side` of the application.
void keep_left_to_right(QWidget* widget, Qt::Alignment side = Qt::AlignLeading);

// A painter starts in the application's direction, not its widget's: a
// painted island (a chart's axes and figures) reads left to right by this.
void paint_left_to_right(QPainter& painter);
