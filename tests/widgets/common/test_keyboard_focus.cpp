/*
 * Checks the keyboard helpers: set_held, which blocks a control without losing the focus, the
 * application-wide handling of Return on buttons, and the functions that arrange Tab order. Each
 * test puts its controls into a Row, shows it and waits for the window to become active, since
 * focus and Tab work only in an active window. Keys are then sent with QTest, and the outcome is
 * read from click counts, field text and the widget that has the focus.
 */
#include "app/widgets/common/keyboard_focus.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

namespace {

// A shown, active window with a row of controls.
struct Row {
    QWidget window;
    // Declared after the window because its initialiser needs the window's address; as the
    // window's layout, it is deleted with it.
    QHBoxLayout* layout = new QHBoxLayout(&window);

    // Adding to the layout makes the window the control's parent, so callers pass a fresh object
    // and never delete it. The typed pointer comes back for use in the test.
    template <typename T> T* add(T* control) {
        layout->addWidget(control);
        return control;
    }
    bool show() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// Returns the starting widget plus one entry per step, so 2 steps give 3 widgets. Each Tab goes to
// whichever widget has the focus at that moment.
QList<QWidget*> tab_walk(QWidget* from, int steps) {
    QList<QWidget*> visited{from};
    from->setFocus();
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget());
    }
    return visited;
}

} // namespace

class KeyboardFocusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Installed once on the application, so buttons made later need no setup of their own.
    void initTestCase() { install_return_presses_buttons(*qApp); }

    // The focused control is held in place; the others are disabled; both
    // come back as they were.
    void held_controls() {
        Row row;
        auto* focused = row.add(new QPushButton(QStringLiteral("بستن")));
        auto* other = row.add(new QPushButton(QStringLiteral("اختصاص")));
        auto* field = row.add(new QTextEdit);
        QSignalSpy pressed(focused, &QPushButton::clicked);
        QVERIFY(row.show());
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());

        // What set_held does depends on the focus at the time of the call, so the focus must have
        // settled first. Disabling the focused button would make Qt move the focus away, which is
        // why it stays enabled.
        set_held(focused, true);
        set_held(other, true);
        QVERIFY(focused->hasFocus());
        QVERIFY(focused->isEnabled());
        QVERIFY(!other->isEnabled());
        QTest::keyClick(focused, Qt::Key_Space);
        QTest::keyClick(focused, Qt::Key_Return);
        QTest::mouseClick(focused, Qt::LeftButton);
        QTest::qWait(200); // longer than an animated click
        // One count covers all three attempts: Space, Return and the mouse.
        QCOMPARE(pressed.count(), 0);

        set_held(focused, false);
        set_held(other, false);
        QVERIFY(other->isEnabled());
        QTest::keyClick(focused, Qt::Key_Space);
        QCOMPARE(pressed.count(), 1);

        // A focused field turns read-only instead, and keeps the focus.
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        set_held(field, true);
        QVERIFY(field->isReadOnly());
        QTest::keyClicks(field, QStringLiteral("ab"));
        QCOMPARE(field->toPlainText(), QString());
        QVERIFY(field->hasFocus());
        set_held(field, false);
        QVERIFY(!field->isReadOnly());
        QTest::keyClicks(field, QStringLiteral("ab"));
        QCOMPARE(field->toPlainText(), QStringLiteral("ab"));
    }

    void return_presses_the_focused_button_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("presses");
        // These names are local to this slot; the test compares the bare numbers 0 and 1 and takes
        // anything else as a check box, so the order must stay.
        enum { PUSH, TOOL, CHECK };
        QTest::newRow("push button, Return") << int(PUSH) << int(Qt::Key_Return) << 0 << true;
        // Qt marks the keypad's Enter with KeypadModifier, so that modifier must not block the
        // press as Ctrl does.
        QTest::newRow("push button, keypad Enter")
            << int(PUSH) << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("tool button, Return") << int(TOOL) << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("Ctrl+Return is another shortcut")
            << int(PUSH) << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("a check box keeps Space") << int(CHECK) << int(Qt::Key_Return) << 0 << false;
    }
    void return_presses_the_focused_button() {
        QFETCH(int, kind);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, presses);
        Row row;
        // The casts give the branches one common type, which the conditional operator needs.
        QAbstractButton* button = kind == 0   ? static_cast<QAbstractButton*>(new QPushButton("x"))
                                  : kind == 1 ? static_cast<QAbstractButton*>(new QToolButton)
                                              : static_cast<QAbstractButton*>(new QCheckBox("x"));
        row.add(button);
        QSignalSpy pressed(button, &QAbstractButton::clicked);
        QVERIFY(row.show());
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        QTest::keyClick(button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (presses) {
            // The click may arrive after keyClick has returned, so the count is polled rather than
            // read once.
            QTRY_COMPARE(pressed.count(), 1);
        } else {
            QTest::qWait(200); // longer than an animated click
            QCOMPARE(pressed.count(), 0);
        }
    }

    void tab_orders() {
        Row row;
        // Made in one order, read in another.
        auto* c = row.add(new QLineEdit(QStringLiteral("c")));
        auto* b = row.add(new QLineEdit(QStringLiteral("b")));
        auto* a = row.add(new QLineEdit(QStringLiteral("a")));
        QVERIFY(row.show());
        // Without this, Tab would follow the order in which the fields joined the window: c, b, a.
        chain_tab_order({a, b, c});
        QCOMPARE(tab_walk(a, 2), (QList<QWidget*>{a, b, c}));

        // In a page of the window, a part joined later goes first; the rest
        // keep their order.
        auto* page = row.add(new QWidget);
        auto* page_row = new QHBoxLayout(page);
        auto* body = new QLineEdit(QStringLiteral("متن"));
        auto* more = new QPushButton(QStringLiteral("بیشتر"));
        page_row->addWidget(body);
        page_row->addWidget(more);
        auto* late = new QPushButton(QStringLiteral("بازگشت"));
        // Inserting at index 0 changes the place on screen but not the Tab order, so body is still
        // the first stop until lead_tab_order runs.
        page_row->insertWidget(0, late);
        row.add(new QLineEdit(QStringLiteral("after")));
        // A widget added to a window already on screen is shown later, from the event loop.
        // Without the wait the page's controls could still be hidden and be passed over as stops.
        QTRY_VERIFY(late->isVisible());
        QCOMPARE(first_tab_stop(page), body);
        lead_tab_order(page, late);
        QCOMPARE(first_tab_stop(page), late);
        QCOMPARE(tab_walk(late, 2), (QList<QWidget*>{late, body, more}));
        // Hidden or disabled controls are no first stop.
        late->setEnabled(false);
        QCOMPARE(first_tab_stop(page), body);
    }
};

QTEST_MAIN(KeyboardFocusTest)
#include "test_keyboard_focus.moc"
