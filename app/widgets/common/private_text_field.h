#pragma once

// Qt's line edit tells assistive technology every character typed or
// removed in its text-change events, in password mode too, and a screen
// reader speaks them. A field kept private has those events carry its
// mask instead (one mask character per typed one; none without echo) for
// as long as it hides its text. Its interface already reads masked.

class QLineEdit;

// For the lifetime of `edit`. The events pass through an update handler
// that sits in front of whatever handler was installed before the first
// private field was made, and is taken away with the last one.
void keep_text_private(QLineEdit* edit);
