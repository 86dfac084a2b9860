/*
 * Draws two bars per label over a four-line grid and reports the figures of the group under the
 * mouse. The scale is worked out once in the constructor, and both painting and hovering derive
 * their geometry from the current plot rectangle, so they agree after a resize. The labels decide
 * how many groups there are. A figure missing from either list counts as 0, and figures beyond the
 * last label are left out.
 */
#include "app/widgets/charts/grouped_bar_chart.h"

#include "app/styles/palette.h"
#include "app/utils/text_direction.h"
#include "app/widgets/charts/chart_font.h"
#include "app/widgets/charts/chart_texts.h"

#include <QPainter>
#include <algorithm>

GroupedBarChart::GroupedBarChart(const QStringList& labels, const QList<double>& first,
                                 const QList<double>& second, const QStringList& series,
                                 const QString& no_data, QWidget* parent)
    : QWidget(parent)
    , labels_(labels)
    , first_(first)
    , second_(second)
    , series_(series)
    , no_data_(no_data) {
    double largest = 0;
    for (qsizetype i = 0; i < labels_.size(); ++i) {
        largest = std::max({largest, first_.value(i), second_.value(i)});
    }
    // Even when all figures are 0 the ticks run to 3, so dividing by the maximum is never a
    // division by zero.
    ticks_ = count_ticks(largest);
    setMinimumHeight(250);
    setAccessibleName(
        QStringLiteral("نمودار میله‌ای پیام‌ها در هر روز"));
}

QString GroupedBarChart::tooltip_at(const QPoint& pos) const {
    const QRect plot = plot_rect();
    // The range runs below the plot to the widget's bottom, so hovering a label also finds its
    // group. A plot without width rejects every x here, before the division below.
    if (labels_.isEmpty() || pos.x() < plot.left() || pos.x() > plot.right() ||
        pos.y() < plot.top() || pos.y() > height()) {
        return QString();
    }
    const double group = double(plot.width()) / double(labels_.size());
    // With 7 groups in 718 pixels each is 102.6 wide, so 250 pixels from the left gives 2.43,
    // group 2. The cap keeps the index at the last group at most.
    const qsizetype i =
        std::min(labels_.size() - 1, qsizetype(double(pos.x() - plot.left()) / group));
    return figures_text(labels_.at(i), series_, {first_.value(i), second_.value(i)});
}

// Only events that the tooltip helper does not handle reach the base class.
bool GroupedBarChart::event(QEvent* event) {
    return chart_tooltip_event(*this, event,
                               [this](const QPoint& pos) { return tooltip_at(pos); }) ||
           QWidget::event(event);
}

void GroupedBarChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_left_to_right(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    if (labels_.isEmpty() && !no_data_.isEmpty()) {
        paint_no_data(painter, rect(), no_data_);
        return;
    }
    // The font has to be set before the stride is worked out, since that measures the labels in
    // the painter's current font.
    painter.setFont(chart_font(9));
    const QRect plot = plot_rect();
    const double maximum = this->maximum();

    for (const AxisTick& tick : ticks_) {
        const int y = int(scale_y(plot, tick.value, maximum));
        painter.setPen(QPen(QColor(BORDER), 1));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(QColor(MUTED));
        painter.drawText(QRect(2, y - 9, 38, 18), Qt::AlignRight | Qt::AlignVCenter, tick.text);
    }
    // The empty grid is already drawn; stopping here also avoids dividing the width by zero
    // labels.
    if (labels_.isEmpty()) {
        return;
    }

    const double group = double(plot.width()) / labels_.size();
    // 7 groups in 718 pixels would give 23.6 and are capped at 18; 30 groups give about 5.5, which
    // leaves space between neighbouring groups.
    const double bar = std::min(18.0, group * 0.23);
    // Many days leave each group narrower than its label: then only every
    // k-th label is drawn, in the room of k groups, instead of all cut.
    const qsizetype stride = label_stride(painter.font(), labels_, group);
    const qsizetype last = labels_.size() - 1;
    for (qsizetype i = 0; i < labels_.size(); ++i) {
        const double centre = plot.left() + group * (double(i) + 0.5);
        const auto draw_bar = [&](double value, double x, const char* colour) {
            const double height = clamp_to(value, maximum) / maximum * plot.height();
            // Zero and negative values both clamp to 0 and draw nothing.
            if (height <= 0) {
                return;
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(colour));
            painter.drawRoundedRect(QRectF(x, plot.bottom() - height, bar, height), 3, 3);
        };
        draw_bar(first_.value(i), centre - bar - 2, PRIMARY);
        draw_bar(second_.value(i), centre + 2, SUCCESS);
        // Counting back from the end, 8 labels with a stride of 3 show indexes 1, 4 and 7.
        if ((last - i) % stride == 0) {
            const double room = group * double(stride);
            // Drawing a bar switches the pen off, so the label needs its colour set again.
            painter.setPen(QColor(MUTED));
            painter.drawText(
                within_width(QRectF(centre - room / 2, plot.bottom() + 8, room, 20), width()),
                Qt::AlignHCenter | Qt::AlignTop, labels_.at(i));
        }
    }
}
