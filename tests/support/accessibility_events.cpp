/*
 * Keeps a list of the accessibility events Qt sends while a recorder lives, and starts tests so
 * that Qt sends them at all. The constructor installs a handler that appends each event to the
 * live recorder, and the queries only read that list.
 */
#include "accessibility_events.h"

#include <QApplication>
#include <QTest>

namespace {
// The handler is a plain function without a context, so it finds the live recorder here.
AccessibilityEvents* recorder = nullptr;
} // namespace

AccessibilityEvents::AccessibilityEvents() {
    recorder = this;
    QAccessible::installUpdateHandler(&AccessibilityEvents::record);
}

AccessibilityEvents::~AccessibilityEvents() {
    QAccessible::installUpdateHandler(nullptr);
    recorder = nullptr;
}

void AccessibilityEvents::record(QAccessibleEvent* event) {
    if (recorder == nullptr) {
        return;
    }
    QAccessibleInterface* source = event->accessibleInterface();
    // A row comes with an interface but no object, so its index is looked up in its parent: the
    // third child gives 2.
    recorder->heard_.append(
        {event->type(), event->object(),
         source != nullptr && source->parent() != nullptr && event->object() == nullptr
             ? source->parent()->indexOfChild(source)
             : event->child(),
         source});
}

int AccessibilityEvents::count(QAccessible::Event type, const QObject* object) const {
    int found = 0;
    for (const Heard& h : heard_) {
        found += h.type == type && h.object == object ? 1 : 0;
    }
    return found;
}

QList<std::pair<const QObject*, int>> AccessibilityEvents::focused() const {
    QList<std::pair<const QObject*, int>> found;
    for (const Heard& h : heard_) {
        if (h.type == QAccessible::Focus) {
            found.append({h.object, h.child});
        }
    }
    return found;
}

bool accessibility_bridge_on() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return false;
    }
    // The bridge comes up a moment after the application, once it has the bus.
    return QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000);
}

int run_with_accessibility_bridge(QObject& test, int argc, char** argv) {
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        // Qt reads these while the application is constructed, so they must be set before it.
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    QApplication app(argc, argv);
    return QTest::qExec(&test, argc, argv);
}
