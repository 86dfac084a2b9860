/*
 * Draws a series of hours as a line with a shaded area and point markers, on a duration scale
 * fixed at construction. Painting and hovering share one horizontal placement function, so the
 * tooltip picks the point that is drawn nearest. Values decide the number of points, while labels
 * are spread by their own count, so a label sits under its point only when both lists are equally
 * long. Painting goes from back to front: grid, area, line, markers, labels.
 */
#include "app/widgets/charts/line_chart.h"

#include "app/styles/palette.h"
#include "app/utils/text_direction.h"
#include "app/utils/time_labels.h"
#include "app/widgets/charts/chart_font.h"
#include "app/widgets/charts/chart_texts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

LineChart::LineChart(const QStringList& labels, const QList<double>& values, const QString& no_data,
                     QWidget* parent)
    : QWidget(parent)
    , labels_(labels)
    , values_(values)
    , no_data_(no_data) {
    // Starting from 0 means an empty or wholly negative series gets the one-minute steps, so the
    // maximum stays above 0.
    double largest = 0;
    for (const double v : values_) {
        largest = std::max(largest, v);
    }
    ticks_ = duration_ticks(largest);
    setMinimumHeight(170);
    setAccessibleName(QStringLiteral("نمودار خطی میانگین زمان پاسخ"));
}

// Keeps at most three characters of the first word, so "Monday 12" becomes "Mon"; a blank label
// gives "".
QString LineChart::short_label(const QString& label) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = label.split(blanks, Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first().left(3);
}

QStringList LineChart::shown_labels(const QStringList& labels, const QFont& font) {
    const QFontMetricsF metrics(font);
    // One label that is too wide shortens the whole row, so full and shortened forms never mix on
    // an axis.
    const bool all_fit = std::all_of(labels.cbegin(), labels.cend(), [&](const QString& label) {
        return metrics.horizontalAdvance(label) <= LABEL_SLOT;
    });
    if (all_fit) {
        return labels;
    }
    QStringList shown;
    for (const QString& label : labels) {
        shown << short_label(label);
    }
    return shown;
}

double LineChart::slot_x(qsizetype i, qsizetype n) const {
    const QRect plot = plot_rect();
    // A lone point goes to the middle; this also avoids dividing by n - 1 when that is 0.
    if (n < 2) {
        return plot.left() + plot.width() / 2.0;
    }
    // The first and last points lie on the plot's sides: 5 points over 400 pixels stand 100 apart,
    // at offsets 0, 100, 200, 300 and 400.
    return plot.left() + double(i) * plot.width() / double(n - 1);
}

// A negative value is drawn on the baseline, though the tooltip works from the value as stored.
QPointF LineChart::point(qsizetype i) const {
    const double maximum = this->maximum();
    return {slot_x(i, values_.size()),
            scale_y(plot_rect(), clamp_to(values_.value(i), maximum), maximum)};
}

QString LineChart::tooltip_at(const QPoint& pos) const {
    const QRect plot = plot_rect();
    const qsizetype n = values_.size();
    // A point's marker reaches a little past the plot's sides.
    if (n == 0 || pos.x() < plot.left() - 6 || pos.x() > plot.right() + 6 ||
        pos.y() < plot.top() - 6 || pos.y() > height()) {
        return QString();
    }
    qsizetype nearest = 0;
    for (qsizetype i = 1; i < n; ++i) {
        // The strict comparison keeps the earlier point when the mouse is exactly halfway between
        // two.
        if (std::abs(slot_x(i, n) - pos.x()) < std::abs(slot_x(nearest, n) - pos.x())) {
            nearest = i;
        }
    }
    // Values are in hours and the formatter takes seconds: 0.5 becomes 1800 and reads "00h 30m".
    // Seconds are dropped there, so a point at 45 seconds reads "00h 00m" even on an axis marked
    // in seconds.
    const QString time = duration_text(values_.at(nearest) * 3600);
    // With fewer labels than values this is empty, and the time stands alone.
    const QString label = labels_.value(nearest);
    return label.isEmpty() ? time : label + QStringLiteral(": ") + time;
}

bool LineChart::event(QEvent* event) {
    return chart_tooltip_event(*this, event,
                               [this](const QPoint& pos) { return tooltip_at(pos); }) ||
           QWidget::event(event);
}

void LineChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_left_to_right(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const qsizetype n = values_.size();
    if (n == 0 && !no_data_.isEmpty()) {
        paint_no_data(painter, rect(), no_data_);
        return;
    }
    painter.setFont(chart_font(8));
    const QRect plot = plot_rect();
    const double maximum = this->maximum();

    for (const AxisTick& tick : ticks_) {
        const int y = int(scale_y(plot, tick.value, maximum));
        painter.setPen(QPen(QColor(BORDER), 1));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(QColor(MUTED));
        painter.drawText(QRect(0, y - 8, 28, 16), Qt::AlignRight | Qt::AlignVCenter, tick.text);
    }
    // Without values and without a message, the chart ends as a bare grid; the code below takes
    // the first and last point and needs at least one.
    if (n == 0) {
        return;
    }

    QList<QPointF> points;
    for (qsizetype i = 0; i < n; ++i) {
        points << point(i);
    }
    // A single value has no line or area and shows only its marker.
    if (n > 1) {
        QPainterPath line;
        line.moveTo(points.first());
        for (qsizetype i = 1; i < n; ++i) {
            line.lineTo(points.at(i));
        }
        // The area is a copy closed along the baseline; the line's own path stays open, so no
        // stroke runs down the sides or along the bottom.
        QPainterPath area = line;
        area.lineTo(points.last().x(), plot.bottom());
        area.lineTo(points.first().x(), plot.bottom());
        area.closeSubpath();

        QColor fill(PRIMARY);
        fill.setAlpha(24);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(area);

        painter.setPen(QPen(QColor(PRIMARY), 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(line);
    }

    // Markers come after the line, so their surface-coloured rim separates them from it.
    painter.setPen(QPen(QColor(SURFACE), 2));
    painter.setBrush(QColor(PRIMARY));
    for (const QPointF& p : points) {
        painter.drawEllipse(p, 4, 4);
    }

    // One day has the plot's width to itself: its label stays whole.
    const QStringList shown = labels_.size() == 1 ? labels_ : shown_labels(labels_, painter.font());
    const qsizetype m = shown.size();
    // A single label may use the whole plot width; otherwise each gets the fixed slot that the
    // fitting test measured against.
    const double slot = m == 1 ? plot.width() : LABEL_SLOT;
    // The spacing matches the distance between neighbouring label positions, and the plot width
    // stands in when there are fewer than two labels.
    const double spacing = m > 1 ? double(plot.width()) / double(m - 1) : plot.width();
    // Many days bring the points closer than their labels are wide: then
    // only every k-th label is drawn, counted from the last day.
    const qsizetype stride = label_stride(painter.font(), shown, spacing);
    painter.setPen(QColor(MUTED));
    for (qsizetype i = 0; i < m; ++i) {
        // With 10 labels and a stride of 4, indexes 1, 5 and 9 are drawn.
        if ((m - 1 - i) % stride != 0) {
            continue;
        }
        const double x = slot_x(i, m);
        // The first and last labels are centred on the plot's sides, so their boxes may need to be
        // pushed back inside the widget.
        painter.drawText(within_width(QRectF(x - slot / 2, plot.bottom() + 7, slot, 18), width()),
                         Qt::AlignCenter, shown.at(i));
    }
}
