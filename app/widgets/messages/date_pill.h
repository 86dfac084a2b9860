#pragma once

// The date separator of the timeline: one centred date text on a pale pill.

#include "app/widgets/messages/text_block.h"

#include <QDate>
#include <QString>

class QPainter;
struct MessageFonts;

class DatePill {
public:
    DatePill(const QString& text, const MessageFonts& fonts);

    // Height of the pill's row, its margins included.
    int height() const;
    const QString& text() const { return text_.text(); }
    // Paints the pill centred in a row `row_width` wide at `top`.
    void paint(QPainter& painter, int top, int row_width) const;

private:
    TextBlock text_;
};

// The text of a calendar day's pill: "Today", "Yesterday", else the day as
// every page writes one ("May 15, 2025"); in the label calendar.
QString date_pill_text(const QDate& day, const QDate& today = QDate::currentDate());
