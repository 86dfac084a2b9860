#pragma once

class QFrame;
class QMainWindow;

// Gives a sign-in window its page: a `pageRoot` central widget with 24px
// margins holding one card frame, centred both ways by stretches. The caller
// sizes the card and fills it.
QFrame* install_centered_card(QMainWindow& window);
