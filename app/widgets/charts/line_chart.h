#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

// One series as a filled line on a fixed 0-6 hour scale (response time).
class LineChart : public QWidget {
    Q_OBJECT
public:
    static constexpr double MAXIMUM = 6.0;

    LineChart(const QStringList& labels, const QList<double>& values, QWidget* parent = nullptr);

    const QStringList& labels() const { return labels_; }
    const QList<double>& values() const { return values_; }

    QRect plot_rect() const { return rect().adjusted(35, 10, -10, -28); }
    // The label drawn under a point: the first three characters of its first word.
    static QString short_label(const QString& label);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList labels_;
    QList<double> values_;
};
