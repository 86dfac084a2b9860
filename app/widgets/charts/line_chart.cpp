/*
 * Paints one series as a line with a tinted area below it and a dot on each value, over a fixed
 * grid. Values and labels are spread across the same plot width separately, by their own counts,
 * so a label stands under its point when both lists are equally long. The layers go from back to
 * front: grid, area, line, dots, then labels. Labels are shortened first and thinned out
 * afterwards, because the stride depends on the text that is really drawn.
 */
#include "app/widgets/charts/line_chart.h"

#include "app/styles/palette.h"
#include "app/widgets/charts/chart_font.h"
#include "app/widgets/charts/chart_scale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>

LineChart::LineChart(const QStringList& labels, const QList<double>& values, QWidget* parent)
    : QWidget(parent)
    , labels_(labels)
    , values_(values) {
    setMinimumHeight(170);
    setAccessibleName(QStringLiteral("Average response time line chart"));
}

QString LineChart::short_label(const QString& label) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = label.split(blanks, Qt::SkipEmptyParts);
    // Skipping empty parts makes leading blanks harmless: "  Thursday 15" gives "Thu". A blank
    // label stays empty.
    return words.isEmpty() ? QString() : words.first().left(3);
}

QStringList LineChart::shown_labels(const QStringList& labels, const QFont& font) {
    const QFontMetricsF metrics(font);
    const bool all_fit = std::all_of(labels.cbegin(), labels.cend(), [&](const QString& label) {
        return metrics.horizontalAdvance(label) <= LABEL_SLOT;
    });
    // One label that is too wide shortens the whole set. An empty list also passes the test and
    // comes back empty.
    if (all_fit) {
        return labels;
    }
    QStringList shown;
    for (const QString& label : labels) {
        shown << short_label(label);
    }
    return shown;
}

void LineChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(chart_font(8));
    const QRect plot = plot_rect();

    const std::pair<int, const char*> ticks[] = {{0, "0h"}, {3, "3h"}, {6, "6h"}};
    for (const auto& [tick, text] : ticks) {
        const int y = int(scale_y(plot, tick, MAXIMUM));
        painter.setPen(QPen(QColor(BORDER), 1));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(QColor(MUTED));
        painter.drawText(QRect(0, y - 8, 28, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromLatin1(text));
    }
    const qsizetype n = values_.size();
    // A line needs two points, and the spacing below divides by `n - 1`. With fewer values the
    // grid stays alone, without labels.
    if (n < 2) {
        return;
    }

    QList<QPointF> points;
    for (qsizetype i = 0; i < n; ++i) {
        // The first value sits on the left edge and the last a full plot width further: 5 values
        // over 400 pixels lie 100 apart. Clamping keeps values outside the scale from leaving the
        // plot.
        points << QPointF(plot.left() + double(i) * plot.width() / double(n - 1),
                          scale_y(plot, clamp_to(values_.at(i), MAXIMUM), MAXIMUM));
    }
    QPainterPath line;
    line.moveTo(points.first());
    for (qsizetype i = 1; i < n; ++i) {
        line.lineTo(points.at(i));
    }
    // A copy of the line is closed along the bottom edge; the original stays open so that stroking
    // it draws no sides or base.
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

    painter.setPen(QPen(QColor("#FFFFFF"), 2));
    painter.setBrush(QColor(PRIMARY));
    for (const QPointF& p : points) {
        // The white pen gives each dot a rim that sets it off from the line beneath.
        painter.drawEllipse(p, 4, 4);
    }

    const QStringList shown = shown_labels(labels_, painter.font());
    const qsizetype m = shown.size();
    // A single label has no neighbour, so it takes the whole width as its spacing, which also
    // avoids dividing by zero.
    const double spacing = m > 1 ? double(plot.width()) / double(m - 1) : plot.width();
    // Many days bring the points closer than their labels are wide: then
    // only every k-th label is drawn, counted from the last day.
    const qsizetype stride = label_stride(painter.font(), shown, spacing);
    painter.setPen(QColor(MUTED));
    for (qsizetype i = 0; i < m; ++i) {
        if ((m - 1 - i) % stride != 0) {
            continue;
        }
        const double x = m > 1 ? plot.left() + double(i) * spacing : plot.left();
        // The slot is centred on the point, so at the edges it may reach past the widget; it is
        // then pushed back inside.
        painter.drawText(
            within_width(QRectF(x - LABEL_SLOT / 2.0, plot.bottom() + 7, LABEL_SLOT, 18), width()),
            Qt::AlignCenter, shown.at(i));
    }
}
