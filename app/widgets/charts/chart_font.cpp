#include "app/widgets/charts/chart_font.h"

#include <QGuiApplication>
#include <QStringList>

QFont chart_font(int point_size, QFont::Weight weight) {
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI Variable"), QGuiApplication::font().family(),
                      QStringLiteral("Tahoma"), QStringLiteral("Segoe UI")});
    font.setPointSize(point_size);
    font.setWeight(weight);
    return font;
}
