#pragma once

#include <QWidget>

// A ring filled clockwise from 12 o'clock to a percentage (resolution rate).
class DonutChart : public QWidget {
    Q_OBJECT
public:
    explicit DonutChart(int percent = 91, QWidget* parent = nullptr);

    int percent() const { return percent_; }
    QSize sizeHint() const override { return {190, 190}; }
    // The ring's square, centred in the widget.
    QRectF ring_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int percent_;
};
