#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

// Two series of bars per label on a fixed 0-120 scale (messages per day).
class GroupedBarChart : public QWidget {
    Q_OBJECT
public:
    static constexpr double MAXIMUM = 120.0;

    GroupedBarChart(const QStringList& labels, const QList<double>& first,
                    const QList<double>& second, QWidget* parent = nullptr);

    const QStringList& labels() const { return labels_; }
    const QList<double>& first() const { return first_; }
    const QList<double>& second() const { return second_; }

    QSize sizeHint() const override { return {780, 280}; }
    // The area inside the axes, for callers that place things over it.
    QRect plot_rect() const { return rect().adjusted(46, 14, -16, -34); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList labels_;
    QList<double> first_;
    QList<double> second_;
};
