#pragma once

// Accessibility events as a screen reader's bridge is handed them. Qt hands
// events out only while a bridge is on, so run_with_accessibility_bridge()
// puts a test on the run's X display with the bridge on (scripts/test.sh
// starts the accessibility bus); without a display the tests that need
// events skip themselves through events_or_skip().

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QString>
#include <utility>

class AccessibilityEvents {
public:
    struct Heard {
        QAccessible::Event type;
        const QObject* object; // null for a part (a row) of a widget
        int child;             // the part's index in its parent, or -1
        QAccessibleInterface* source;
    };

    // Records from now on, for its lifetime (one recorder at a time).
    AccessibilityEvents();
    ~AccessibilityEvents();
    AccessibilityEvents(const AccessibilityEvents&) = delete;
    AccessibilityEvents& operator=(const AccessibilityEvents&) = delete;

    const QList<Heard>& heard() const { return heard_; }
    int count(QAccessible::Event type, const QObject* object) const;
    // The focus events in order, as (object, child).
    QList<std::pair<const QObject*, int>> focused() const;
    void clear() { heard_.clear(); }

private:
    static void record(QAccessibleEvent* event);
    QList<Heard> heard_;
};

// True when Qt hands out events here.
bool accessibility_bridge_on();

// QTest::qExec with the bridge on where a display is.
int run_with_accessibility_bridge(QObject& test, int argc, char** argv);
