/*
 * Keeps the placeholder text of input fields in MUTED. An event filter on the application sees the
 * events of its widgets, so fields created later are covered without any call of their own.
 */
#include "app/styles/placeholder_ink.h"

#include "app/styles/palette.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

bool shows_placeholder(const QObject* object) {
    return qobject_cast<const QLineEdit*>(object) != nullptr ||
           qobject_cast<const QTextEdit*>(object) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(object) != nullptr;
}

// The style sheet sets a field's palette when it polishes the field, and
// again on each change of style; the placeholder's colour follows after it.
class PlaceholderInk : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // setPalette below sends a PaletteChange that comes back through this filter. The second
        // pass finds the colour already right and sets nothing, which ends the loop.
        if ((type == QEvent::Polish || type == QEvent::StyleChange ||
             type == QEvent::PaletteChange) &&
            shows_placeholder(watched)) {
            auto* field = static_cast<QWidget*>(watched);
            const QColor ink(MUTED);
            QPalette palette = field->palette();
            bool changed = false;
            // The Disabled group is left alone, so a disabled field keeps the placeholder colour
            // it had.
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                if (palette.color(group, QPalette::PlaceholderText) != ink) {
                    palette.setColor(group, QPalette::PlaceholderText, ink);
                    changed = true;
                }
            }
            if (changed) {
                field->setPalette(palette);
            }
        }
        // The event is only observed; returning true would keep it from the field.
        return false;
    }
};

} // namespace

void install_placeholder_ink(QApplication& app) {
    // The application owns the filter, and QPointer turns null when it is deleted with it. Further
    // calls during its life add no second filter.
    static QPointer<PlaceholderInk> installed;
    if (installed == nullptr) {
        installed = new PlaceholderInk(&app);
        app.installEventFilter(installed);
    }
}
