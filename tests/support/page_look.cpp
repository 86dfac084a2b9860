/*
 * Dresses the running application for page tests and answers what its labels show.
 */
#include "support/page_look.h"

#include "app/application/startup.h"
#include "app/styles/icon_fonts.h"
#include "app/styles/placeholder_ink.h"

#include <QApplication>
#include <QLabel>
#include <QStyleFactory>

// Needs a QApplication to exist already. The font is loaded before the style sheet, which is built
// from the family name that loading returns.
void use_application_look() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    apply_application_direction(*app);
    app->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QString family = load_application_font(*app);
    load_icon_fonts();
    app->setStyleSheet(application_stylesheet(family));
    install_placeholder_ink(*app);
}

QString shown_text(const QString& text) {
    QString out = text;
    // U+2066 to U+2069: left-to-right, right-to-left and first-strong
    // isolates and their end.
    for (char16_t c = 0x2066; c <= 0x2069; ++c) {
        out.remove(QChar(c));
    }
    return out;
}

bool layout_settled(QWidget& page) {
    for (QLabel* l : page.findChildren<QLabel*>()) {
        // Wrapped labels may be narrower than their text, so they are left out; isVisibleTo lets a
        // page be checked that is not itself shown.
        if (l->isVisibleTo(&page) && !l->wordWrap() && !l->text().isEmpty() &&
            l->width() < l->minimumSizeHint().width()) {
            return false;
        }
    }
    return true;
}
