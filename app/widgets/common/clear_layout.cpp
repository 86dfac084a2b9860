/*
 * Takes items off the front until none is left, calling itself for nested layouts.
 */
#include "app/widgets/common/clear_layout.h"

#include <QLayout>
#include <QWidget>

void clear_layout(QLayout* layout) {
    if (layout == nullptr) {
        return;
    }
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->deleteLater();
        } else if (QLayout* nested = item->layout()) {
            // A nested layout is its own item, so it must be emptied before the delete below frees
            // it.
            clear_layout(nested);
        }
        delete item;
    }
}
