#pragma once

#include <QString>

// A text as assistive technology should read it: icon-font glyphs (the
// private-use characters) and direction controls dropped (speech has no
// use for them, and names compare equal however they were isolated), runs
// of blanks made one, trimmed.
// "\ue7fd  Assign" reads "Assign"; a text of glyphs alone reads "".
QString accessible_text(const QString& text);

// True for a non-empty text that accessible_text() leaves empty: a
// decorative glyph with nothing to say.
bool is_glyph_only(const QString& text);

// True when the text holds at least one icon-font glyph.
bool contains_glyph(const QString& text);
