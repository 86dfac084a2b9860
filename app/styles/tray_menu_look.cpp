#include "app/styles/tray_menu_look.h"

#include "app/styles/palette.h"

#include <QMenu>
#include <QPalette>

void apply_tray_menu_look(QMenu& menu) {
    QPalette palette = menu.palette();
    palette.setColor(QPalette::Window, QColor(SURFACE));
    palette.setColor(QPalette::Base, QColor(SURFACE));
    palette.setColor(QPalette::Text, QColor(TEXT));
    palette.setColor(QPalette::WindowText, QColor(TEXT));
    palette.setColor(QPalette::Highlight, QColor(PRIMARY));
    palette.setColor(QPalette::HighlightedText, QColor(ON_PRIMARY));
    menu.setPalette(palette);
    menu.setStyleSheet(
        QStringLiteral("QMenu#varzanoTrayMenu { background-color:%1; color:%2; border:1px solid %3;"
                       " border-radius:8px; padding:6px; }"
                       "QMenu#varzanoTrayMenu::item { background-color:transparent; color:%2;"
                       " min-width:145px; padding:9px 18px 9px 28px; border-radius:6px; }"
                       "QMenu#varzanoTrayMenu::item:selected { background-color:%4; color:%5; }")
            .arg(QLatin1String(SURFACE), QLatin1String(TEXT), QLatin1String(BORDER),
                 QLatin1String(PRIMARY), QLatin1String(ON_PRIMARY)));
}
