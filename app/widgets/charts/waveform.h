#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

// A fixed decorative sound wave of eighteen bars for voice messages.
class Waveform : public QWidget {
    Q_OBJECT
public:
    static constexpr int BAR_HEIGHTS[18] = {7,  14, 21, 11, 25, 17, 9,  22, 29,
                                            15, 10, 19, 26, 13, 8,  17, 23, 11};

    explicit Waveform(QWidget* parent = nullptr);

    // The bars across `area`, as the widget paints them over its own rectangle
    // (the painted timeline draws voice messages without a widget); those
    // before `played` (0 to 1 of the width) in `played_colour`.
    static void paint_bars(QPainter& painter, const QRectF& area, qreal played = 0,
                           const QColor& played_colour = QColor());

protected:
    void paintEvent(QPaintEvent* event) override;
};
