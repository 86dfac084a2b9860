#pragma once

// For widget tests of pages: the application's own look, and what a label
// shows.

class QWidget;
class QString;

// Right to left, Fusion with the application font, icon font and style
// sheet, as at start (the benchmarks' pages look so too).
void use_application_look();

// A label's text without its isolates: those that wrap server values and
// those that keep a figure left to right inside a Persian text.
QString shown_text(const QString& text);

// True once every visible one-line label of `page` has the width its text
// asks for, so nothing is cut off (for QTRY_VERIFY before a screenshot).
bool layout_settled(QWidget& page);
