#include "app/styles/restyle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStyle>
#include <QWidget>

void restyle(QWidget* widget, const char* name, const QVariant& value) {
    if (widget->property(name) == value) {
        return;
    }
    widget->setProperty(name, value);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    // As a new style sheet would: frames take their new border width and
    // sizes are measured again.
    QEvent change(QEvent::StyleChange);
    QCoreApplication::sendEvent(widget, &change);
    widget->update();
}
