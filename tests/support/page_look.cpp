#include "support/page_look.h"

#include "app/application/startup.h"
#include "app/styles/icon_fonts.h"

#include <QApplication>
#include <QLabel>
#include <QStyleFactory>

void use_application_look() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    app->setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QString family = load_application_font(*app);
    load_icon_fonts();
    app->setStyleSheet(application_stylesheet(family));
}

QString shown_text(const QString& text) {
    QString out = text;
    out.remove(QChar(0x2068));
    out.remove(QChar(0x2069));
    return out;
}

bool layout_settled(QWidget& page) {
    for (QLabel* l : page.findChildren<QLabel*>()) {
        if (l->isVisibleTo(&page) && !l->wordWrap() && !l->text().isEmpty() &&
            l->width() < l->minimumSizeHint().width()) {
            return false;
        }
    }
    return true;
}
