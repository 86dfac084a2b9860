#pragma once

#include "app/widgets/charts/chart_scale.h"

#include <QList>
#include <QStringList>
#include <QWidget>

// Two series of bars per label (messages per day) on a scale of round steps
// that holds the largest value. Hovering a group shows its figures.
class GroupedBarChart : public QWidget {
    Q_OBJECT
public:
    // `series` names the two series in the tooltips; without labels the
    // chart shows `no_data` in its place, or an empty grid when that is "".
    GroupedBarChart(const QStringList& labels, const QList<double>& first,
                    const QList<double>& second, const QStringList& series = {},
                    const QString& no_data = QString(), QWidget* parent = nullptr);

    const QStringList& labels() const { return labels_; }
    const QList<double>& first() const { return first_; }
    const QList<double>& second() const { return second_; }
    const QString& no_data() const { return no_data_; }
    const AxisTicks& ticks() const { return ticks_; }
    double maximum() const { return axis_maximum(ticks_); }

    QSize sizeHint() const override { return {780, 280}; }
    // The area inside the axes, for callers that place things over it.
    QRect plot_rect() const { return rect().adjusted(46, 14, -16, -34); }
    // The label and both figures of the group under `pos`; "" elsewhere.
    QString tooltip_at(const QPoint& pos) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList labels_;
    QList<double> first_;
    QList<double> second_;
    QStringList series_;
    QString no_data_;
    AxisTicks ticks_;
};
