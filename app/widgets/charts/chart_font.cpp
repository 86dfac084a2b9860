/*
 * Gives the charts a common font and works out how far their axis labels must be thinned out. The
 * stride is measured with the font passed in, so it has to be the one the labels are drawn with.
 */
#include "app/widgets/charts/chart_font.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <cmath>

QFont chart_font(int point_size, QFont::Weight weight) {
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI Variable"), QGuiApplication::font().family(),
                      QStringLiteral("Tahoma"), QStringLiteral("Segoe UI")});
    font.setPointSize(point_size);
    font.setWeight(weight);
    return font;
}

qsizetype label_stride(const QFont& font, const QStringList& labels, double spacing) {
    // Least room between two labels.
    constexpr double GAP = 6;
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& label : labels) {
        widest = std::max(widest, metrics.horizontalAdvance(label));
    }
    const double needed = widest + GAP;
    // With a widest label of 34 and a spacing of 15, 40 / 15 rounds up to every 3rd label. The
    // test for a spacing of zero or less comes first and keeps the division valid.
    return spacing >= needed || spacing <= 0 ? 1 : qsizetype(std::ceil(needed / spacing));
}
