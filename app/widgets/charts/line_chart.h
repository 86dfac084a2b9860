#pragma once

#include "app/widgets/charts/chart_scale.h"

#include <QList>
#include <QStringList>
#include <QWidget>

// One series of hours (response time) as a filled line, on a scale of round
// durations that holds the largest value; a single day is a single point.
// Hovering a point shows its day and duration.
class LineChart : public QWidget {
    Q_OBJECT
public:
    // Without values the chart shows `no_data` in its place, or an empty
    // grid when that is "".
    LineChart(const QStringList& labels, const QList<double>& values,
              const QString& no_data = QString(), QWidget* parent = nullptr);

    const QStringList& labels() const { return labels_; }
    const QList<double>& values() const { return values_; }
    const QString& no_data() const { return no_data_; }
    const AxisTicks& ticks() const { return ticks_; }
    double maximum() const { return axis_maximum(ticks_); }

    // Width of the slot under each point.
    static constexpr int LABEL_SLOT = 34;

    QRect plot_rect() const { return rect().adjusted(35, 10, -10, -28); }
    // Where value i is drawn.
    QPointF point(qsizetype i) const;
    // The day and duration of the point nearest `pos` across; "" outside the plot.
    QString tooltip_at(const QPoint& pos) const;
    // A label too wide for its slot: the first three characters of its first word.
    static QString short_label(const QString& label);
    // The labels as drawn: whole when every one fits its slot in `font`, else
    // all in their short form, so that one series reads alike ("05/15" stays,
    // "Thu 15" becomes "Thu").
    static QStringList shown_labels(const QStringList& labels, const QFont& font);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // x of slot i of n: spread over the plot, one alone in its middle.
    double slot_x(qsizetype i, qsizetype n) const;

    QStringList labels_;
    QList<double> values_;
    QString no_data_;
    AxisTicks ticks_;
};
