#pragma once

// The scrolling body of a page of cards: a frameless scroll area whose
// content follows its width (the page scrolls down only) and a column with
// the pages' margins (0, 4, 5, 10) and the given spacing. Focused, the area
// shows the focus ring.

class QVBoxLayout;
class QWidget;

struct ScrollingColumn {
    QWidget* area; // a QScrollArea
    QVBoxLayout* column;
};

ScrollingColumn make_scrolling_column(QWidget* page, int spacing);
