/*
 * Paints two values side by side for each label over a grid with a fixed scale. The labels decide
 * how many groups there are, and both series are read by the label's index. Grid, bars and labels
 * share the rectangle from `plot_rect`, whose margins hold the tick numbers on the left and the
 * day labels below. The data is taken at construction and painting does not change it.
 */
#include "app/widgets/charts/grouped_bar_chart.h"

#include "app/styles/palette.h"
#include "app/widgets/charts/chart_font.h"
#include "app/widgets/charts/chart_scale.h"

#include <QPainter>

GroupedBarChart::GroupedBarChart(const QStringList& labels, const QList<double>& first,
                                 const QList<double>& second, QWidget* parent)
    : QWidget(parent)
    , labels_(labels)
    , first_(first)
    , second_(second) {
    setMinimumHeight(250);
    setAccessibleName(QStringLiteral("Messages per day grouped bar chart"));
}

void GroupedBarChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(chart_font(9));
    const QRect plot = plot_rect();

    for (const int tick : {0, 40, 80, 120}) {
        const int y = int(scale_y(plot, tick, MAXIMUM));
        painter.setPen(QPen(QColor(BORDER), 1));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(QColor(MUTED));
        painter.drawText(QRect(2, y - 9, 38, 18), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(tick));
    }
    // The grid is already drawn, so a chart without data still shows its scale; going on would
    // divide by zero labels.
    if (labels_.isEmpty()) {
        return;
    }

    const double group = double(plot.width()) / labels_.size();
    // Bars take 23 percent of the group each and stop growing at 18 pixels: a group of 50 gives
    // 11.5, one of 100 gives 18.
    const double bar = std::min(18.0, group * 0.23);
    // Many days leave each group narrower than its label: then only every
    // k-th label is drawn, in the room of k groups, instead of all cut.
    const qsizetype stride = label_stride(painter.font(), labels_, group);
    const qsizetype last = labels_.size() - 1;
    for (qsizetype i = 0; i < labels_.size(); ++i) {
        const double centre = plot.left() + group * (double(i) + 0.5);
        const auto draw_bar = [&](double value, double x, const char* colour) {
            // A value above the scale is drawn at full height, so 150 looks like 120; a negative
            // one becomes 0 and gets no bar.
            const double height = clamp_to(value, MAXIMUM) / MAXIMUM * plot.height();
            if (height <= 0) {
                return;
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(colour));
            painter.drawRoundedRect(QRectF(x, plot.bottom() - height, bar, height), 3, 3);
        };
        // `value(i)` gives 0 past the end of a list, so a series shorter than the labels leaves
        // gaps instead of failing.
        draw_bar(first_.value(i), centre - bar - 2, PRIMARY);
        draw_bar(second_.value(i), centre + 2, SUCCESS);
        // Counting back from the end keeps the last label: 10 labels with a stride of 3 show
        // indexes 9, 6, 3 and 0.
        if ((last - i) % stride == 0) {
            const double room = group * double(stride);
            painter.setPen(QColor(MUTED));
            painter.drawText(
                within_width(QRectF(centre - room / 2, plot.bottom() + 8, room, 20), width()),
                Qt::AlignHCenter | Qt::AlignTop, labels_.at(i));
        }
    }
}
