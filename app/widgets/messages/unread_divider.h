#pragma once

// The line above the first message that was unread when the conversation
// was opened: a centred caption between two rules.

#include "app/widgets/messages/text_block.h"

class QPainter;
struct MessageFonts;

class UnreadDivider {
public:
    explicit UnreadDivider(const MessageFonts& fonts);

    // Height of the divider's row, its margins included.
    int height() const;
    // Paints the divider across a row `row_width` wide at `top`.
    void paint(QPainter& painter, int top, int row_width) const;

    static const QString TEXT;

private:
    TextBlock text_;
};
