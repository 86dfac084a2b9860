#pragma once

#include <QWidget>

// A fixed decorative sound wave of eighteen bars for voice messages.
class Waveform : public QWidget {
    Q_OBJECT
public:
    static constexpr int BAR_HEIGHTS[18] = {7,  14, 21, 11, 25, 17, 9,  22, 29,
                                            15, 10, 19, 26, 13, 8,  17, 23, 11};

    explicit Waveform(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
