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

    // Width of the slot under each point.
    static constexpr int LABEL_SLOT = 34;

    QRect plot_rect() const { return rect().adjusted(35, 10, -10, -28); }
    // A label too wide for its slot: the first three characters of its first word.
    static QString short_label(const QString& label);
    // The labels as drawn: whole when every one fits its slot in `font`, else
    // all in their short form, so that one series reads alike ("05/15" stays,
    // "Thu 15" becomes "Thu").
    static QStringList shown_labels(const QStringList& labels, const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList labels_;
    QList<double> values_;
};
