#pragma once

#include <QWidget>

// A small red ring showing how much of a service target has elapsed.
class CircularProgress : public QWidget {
    Q_OBJECT
public:
    explicit CircularProgress(int percent, QWidget* parent = nullptr);

    int percent() const { return percent_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int percent_;
};
