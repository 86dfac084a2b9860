/*
 * Applies the look to a test application in steps; the application font loads before the style
 * sheet because the sheet is built from the family it returns.
 */
#include "support/application_look.h"

#include "app/application/startup.h"
#include "app/styles/icon_fonts.h"
#include "app/styles/placeholder_ink.h"

#include <QApplication>

QString apply_application_look(QApplication& app) {
    apply_application_direction(app);
    QApplication::setStyle(QStringLiteral("Fusion"));
    install_qt_translations(app);
    const QString family = load_application_font(app);
    load_icon_fonts();
    app.setStyleSheet(application_stylesheet(family));
    install_placeholder_ink(app);
    return family;
}
