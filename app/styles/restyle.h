#pragma once

// Style sheet rules select on dynamic properties, which a widget reads when
// it is polished: a property changed later takes effect once the widget is
// polished again.

#include <QVariant>

class QWidget;

// Sets the property and polishes the widget again; nothing happens when it
// already has that value.
void restyle(QWidget* widget, const char* name, const QVariant& value);
