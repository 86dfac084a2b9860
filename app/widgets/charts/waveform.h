#pragma once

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
    // (the painted timeline draws voice messages without a widget).
    static void paint_bars(QPainter& painter, const QRectF& area);

protected:
    void paintEvent(QPaintEvent* event) override;
};
