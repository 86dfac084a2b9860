#pragma once

// What the charts say besides their bars and lines: the tooltip of a
// hovered point and the text shown in place of a chart without data.

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QEvent;
class QPainter;
class QRect;
class QWidget;

// The label on the first line, then one "name: value" line a series (the
// value alone when the series has no name). Values in decimal digits.
QString figures_text(const QString& label, const QStringList& series, const QList<double>& values);

// For a chart's event(): a tooltip event shows what `text_at` says for its
// place (nothing when that is "") and is handled; other events are not.
bool chart_tooltip_event(QWidget& chart, QEvent* event,
                         const std::function<QString(const QPoint&)>& text_at);

// `text` centred in `area`, in the muted colour.
void paint_no_data(QPainter& painter, const QRect& area, const QString& text);
