// A list taking the focus is told before its current row, as a screen
// reader's bridge hears them.

#include "app/widgets/common/row_focus.h"
#include "support/accessibility_events.h"

#include <QAccessible>
#include <QApplication>
#include <QStringListModel>
#include <QTest>

class RowFocusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        if (!accessibility_bridge_on()) {
            QSKIP("needs the X display and accessibility bus of scripts/test.sh");
        }
    }

    // Without a current row the first becomes current; with one, it stays.
    void the_list_then_its_row_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("told");
        QTest::newRow("no current row") << -1 << 0;
        QTest::newRow("a current row") << 1 << 1;
    }
    void the_list_then_its_row() {
        QFETCH(int, current);
        QFETCH(int, told);
        QWidget window;
        auto* before = new QWidget(&window);
        before->setFocusPolicy(Qt::StrongFocus);
        QStringListModel model({QStringLiteral("یک"), QStringLiteral("دو"), QStringLiteral("سه")});
        auto* list = new RowFocusListView(&window);
        list->setModel(&model);
        list->move(0, 40);
        if (current >= 0) {
            list->setCurrentIndex(model.index(current));
        }
        window.resize(300, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // No window manager here hands out the activation: the test does.
        QApplication::setActiveWindow(&window);
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());

        AccessibilityEvents events;
        list->setFocus(Qt::TabFocusReason);
        const QList<std::pair<const QObject*, int>> expected{{list, -1}, {list, told}};
        QTRY_COMPARE(events.focused(), expected);
        QCOMPARE(events.heard().constLast().source->text(QAccessible::Name),
                 model.index(told).data().toString());

        // Moving inside the focused list tells the row at once.
        events.clear();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(events.focused().size(), 1);
        QCOMPARE(events.focused().constFirst().second, told + 1);
    }
};

int main(int argc, char** argv) {
    RowFocusTest test;
    return run_with_accessibility_bridge(test, argc, argv);
}

#include "test_row_focus.moc"
