/*
 * Builds tooltip text, answers tooltip events and paints the empty-chart message for the chart
 * widgets, which pass in their own lookup from position to text.
 */
#include "app/widgets/charts/chart_texts.h"

#include "app/styles/palette.h"
#include "app/utils/text_direction.h"
#include "app/widgets/charts/chart_font.h"
#include "app/widgets/common/plain_tooltip.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

QString figures_text(const QString& label, const QStringList& series, const QList<double>& values) {
    QStringList lines{label};
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString value = QString::number(values.at(i), 'g', 12);
        // A series list shorter than the values yields an empty name here, not an out-of-range
        // access.
        const QString name = series.value(i);
        lines << (name.isEmpty() ? value : name + QStringLiteral(": ") + value);
    }
    return lines.join(QLatin1Char('\n'));
}

bool chart_tooltip_event(QWidget& chart, QEvent* event,
                         const std::function<QString(const QPoint&)>& text_at) {
    if (event->type() != QEvent::ToolTip) {
        return false;
    }
    auto* help = static_cast<QHelpEvent*>(event);
    // The lookup takes widget coordinates, while the tooltip below is placed in screen
    // coordinates.
    const QString text = text_at(help->pos());
    if (text.isEmpty()) {
        // A tooltip left from another point would otherwise stay up; ignoring the event lets Qt
        // offer it to the parent widget.
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), plain_tooltip(text), &chart);
    }
    return true;
}

void paint_no_data(QPainter& painter, const QRect& area, const QString& text) {
    // Saving and restoring keeps the caller's direction, font and pen unchanged.
    painter.save();
    // The chart reads left to right; its Persian words read as written.
    painter.setLayoutDirection(text_direction(text));
    painter.setFont(chart_font(10));
    painter.setPen(QColor(MUTED));
    painter.drawText(area, Qt::AlignCenter, text);
    painter.restore();
}
