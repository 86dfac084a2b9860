/*
 * Checks that shortcuts and editing keys go by the Latin key beneath a letter when another layout
 * is active. Tables cover two steps on their own: finding the Latin key of a press, and comparing
 * a press with one key combination. The widget tests then send presses to real fields and watch
 * LayoutShortcut's activated signal and the field's text. Each of them builds its own window, so
 * no widget state passes from one to the next.
 */
#include "app/utils/layout_keys.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A key press as a layout gives it: the Qt key and text of the character
// the layout puts there, the native virtual key of the Latin key beneath.
QKeyEvent press(int key, Qt::KeyboardModifiers modifiers, quint32 virtual_key,
                const QString& text = {}) {
    // The scan code is 0, so only the key, the modifiers, the virtual key and the text can tell
    // anything about the press.
    return QKeyEvent(QEvent::KeyPress, key, modifiers, 0, virtual_key, 0, text);
}

// Ctrl+K with the Persian layout active: the key of ن, the virtual key of K.
QKeyEvent persian_ctrl_k() {
    // Qt uses the code point of ن, 0x0646, as the key, so a direct comparison with Key_K would
    // fail.
    return press(0x0646, Qt::ControlModifier, 'K', QStringLiteral("ن"));
}

} // namespace

class LayoutKeysTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void matching_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<uint>("virtual_key");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("matches");
        const int ctrl = int(Qt::ControlModifier);
        const int ctrl_shift = int(Qt::ControlModifier | Qt::ShiftModifier);
        const int alt = int(Qt::AltModifier);
        QTest::newRow("latin") << int(Qt::Key_K) << ctrl << uint('K') << QStringLiteral("Ctrl+K")
                               << true;
        QTest::newRow("persian letter")
            << 0x0646 << ctrl << uint('K') << QStringLiteral("Ctrl+K") << true;
        // The virtual key can arrive as 'k' (0x6B) instead of 'K' (0x4B); both have to lead to
        // Key_K, whose value is 0x4B.
        QTest::newRow("x11 lower-case symbol")
            << 0x0646 << ctrl << uint('k') << QStringLiteral("Ctrl+K") << true;
        // Shift changes the character, here to 0x064D, but not the key beneath, so E with both
        // modifiers matches.
        QTest::newRow("persian shifted")
            << 0x064D << ctrl_shift << uint('E') << QStringLiteral("Ctrl+Shift+E") << true;
        QTest::newRow("persian digit")
            << 0x06F1 << alt << uint('1') << QStringLiteral("Alt+1") << true;
        // KeypadModifier has to be left out of the comparison, or the press would count as having
        // a modifier more than Alt+Up.
        QTest::newRow("keypad modifier is no modifier")
            << int(Qt::Key_Up) << int(alt | Qt::KeypadModifier) << 0u << QStringLiteral("Alt+Up")
            << true;
        // ن has its place on K, yet the virtual key says J: a native key, when there is one,
        // outranks the letter's place.
        QTest::newRow("other latin key beneath")
            << 0x0646 << ctrl << uint('J') << QStringLiteral("Ctrl+K") << false;
        QTest::newRow("missing modifier")
            << 0x0646 << 0 << uint('K') << QStringLiteral("Ctrl+K") << false;
        QTest::newRow("extra modifier")
            << 0x0646 << ctrl_shift << uint('K') << QStringLiteral("Ctrl+K") << false;
        // A Latin key is taken as it is: its virtual key names no other.
        QTest::newRow("latin key wins")
            << int(Qt::Key_J) << ctrl << uint('K') << QStringLiteral("Ctrl+K") << false;
        // A synthesized key has no native codes: the Persian letter's place.
        QTest::newRow("no native key") << 0x0646 << ctrl << 0u << QStringLiteral("Ctrl+K") << true;
        // Neither source gives a Latin key here: the virtual key is 0, and 0x0410 is not a Persian
        // letter.
        QTest::newRow("no native key, no Persian letter")
            << 0x0410 << ctrl << 0u << QStringLiteral("Ctrl+K") << false;
        QTest::newRow("function key") << int(Qt::Key_F1) << 0 << 0u << QStringLiteral("F1") << true;
    }
    void matching() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(uint, virtual_key);
        QFETCH(QString, shortcut);
        QFETCH(bool, matches);
        const QKeyEvent event = press(key, Qt::KeyboardModifiers(modifiers), virtual_key);
        // [0] takes the first combination of the parsed shortcut, which is the only one in these
        // rows.
        QCOMPARE(key_matches(event, QKeySequence(shortcut)[0]), matches);
    }

    // A key press with the Persian or another layout active, on each platform.
    void latin_keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<quint32>("scan_code");
        QTest::addColumn<quint32>("virtual_key");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<int>("expected");
        QTest::newRow("latin letter")
            << int(Qt::Key_F) << 0u << 0u << "offscreen" << int(Qt::Key_F);
        // Without native codes the letter itself leads to the key: 0x0628 gives F.
        QTest::newRow("persian letter") << 0x0628 << 0u << 0u << "offscreen" << int(Qt::Key_F);
        QTest::newRow("persian letter on Z") << 0x0638 << 0u << 0u << "windows" << int(Qt::Key_Z);
        QTest::newRow("windows older layout") << 0x064A << 0u << 0u << "windows" << int(Qt::Key_D);
        // Another non-Latin layout (Russian "А"): the key's place.
        QTest::newRow("x11 key code") << 0x0410 << 41u << 0x6e1u << "xcb" << int(Qt::Key_F);
        // The virtual key 0x10006f2 is just 0x1000000 plus the code point 0x06F2 and names no
        // Latin key, so scan code 11 has to yield 2.
        QTest::newRow("x11 digit key") << 0x06F2 << 11u << 0x10006f2u << "xcb" << int(Qt::Key_2);
        QTest::newRow("wayland key code") << 0x0410 << 52u << 0u << "wayland-egl" << int(Qt::Key_Z);
        QTest::newRow("windows virtual key")
            << 0x0410 << 33u << quint32('F') << "windows" << int(Qt::Key_F);
        // Punctuation is covered besides letters and digits: virtual key 0xBF gives the slash key.
        QTest::newRow("windows slash key")
            << 0x0410 << 0u << 0xBFu << "windows" << int(Qt::Key_Slash);
        // Nothing known: the key as it came.
        QTest::newRow("windows, not a letter") << 0x0410 << 0u << 0x70u << "windows" << 0x0410;
        // Scan code 9 leads to no Latin key, so the incoming 0x0410 is returned and not 0. The
        // Escape row after it has the same scan code and keeps its key too.
        QTest::newRow("x11, not a shortcut key") << 0x0410 << 9u << 0u << "xcb" << 0x0410;
        QTest::newRow("function key")
            << int(Qt::Key_Escape) << 9u << 0u << "xcb" << int(Qt::Key_Escape);
    }
    void latin_keys() {
        QFETCH(int, key);
        QFETCH(quint32, scan_code);
        QFETCH(quint32, virtual_key);
        QFETCH(QString, platform);
        QFETCH(int, expected);
        const QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier, scan_code, virtual_key,
                              0);
        QCOMPARE(int(latin_key(event, platform)), expected);
    }

    // Unlike latin_key, which hands back the key it was given, this lookup answers 0 when it finds
    // nothing. A Latin letter as input also gives 0, since it is not a Persian one.
    void persian_letters() {
        QCOMPARE(latin_key_of_persian(U'ش'), int(Qt::Key_A));
        QCOMPARE(latin_key_of_persian(U'پ'), int(Qt::Key_M));
        QCOMPARE(latin_key_of_persian(U'گ'), 0); // on the quote key
        QCOMPARE(latin_key_of_persian(U'f'), 0);
    }

    // Seen before the focused field, which would take Ctrl+K itself; once.
    void fires_before_the_focused_widget() {
        QWidget window;
        auto* field = new QLineEdit(QStringLiteral("متن"), &window);
        (new QVBoxLayout(&window))->addWidget(field);
        LayoutShortcut shortcut(QKeySequence(QStringLiteral("Ctrl+K")), &window);
        QSignalSpy fired(&shortcut, &LayoutShortcut::activated);
        window.show();
        field->setFocus();
        field->end(false);
        // With the cursor at 0, a field that took Ctrl+K as "delete to the end of the line" would
        // lose its whole text. That is what gives the text comparisons below their meaning.
        field->setCursorPosition(0);

        QKeyEvent persian = persian_ctrl_k();
        // sendEvent delivers before it returns, so the count can be read without waiting.
        QApplication::sendEvent(field, &persian);
        QCOMPARE(fired.count(), 1);
        QVERIFY(persian.isAccepted());
        QCOMPARE(field->text(), QStringLiteral("متن"));

        // A Latin press takes the same way. The click is a press and a release, and the count goes
        // from 1 to 2, so the pair fires once.
        QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(fired.count(), 2);
        QCOMPARE(field->text(), QStringLiteral("متن"));
    }

    void keys_outside_its_reach() {
        QWidget window;
        auto* inside = new QLineEdit(&window);
        auto* outside = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(inside);
        layout->addWidget(outside);
        // The context limits this shortcut to the inside field and its children; the outside field
        // is a sibling in the same window and stays out of reach.
        LayoutShortcut local(QKeySequence(QStringLiteral("Ctrl+K")), inside,
                             Qt::WidgetWithChildrenShortcut);
        QSignalSpy fired(&local, &LayoutShortcut::activated);
        // The dialog has window as its parent but is a window of its own. Being declared later, it
        // is destroyed first and leaves its parent's list of children; otherwise window would
        // delete an object that lives on the stack.
        QDialog dialog(&window);
        auto* dialog_field = new QLineEdit(&dialog);
        LayoutShortcut in_window(QKeySequence(QStringLiteral("Ctrl+J")), &window);
        QSignalSpy window_fired(&in_window, &LayoutShortcut::activated);
        window.show();
        dialog.show();

        QTest::keyClick(outside, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(fired.count(), 0);
        QTest::keyClick(inside, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(fired.count(), 1);
        // Another window's keys, a hidden or disabled owner's, a switched-off one.
        QTest::keyClick(dialog_field, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(window_fired.count(), 0);
        // Each state is undone before the next is tried, so each has to block the key by itself.
        // The count is read once at the end: 1 is left from the earlier click, and it would be
        // higher if any of the three presses got through.
        inside->hide();
        QTest::keyClick(inside, Qt::Key_K, Qt::ControlModifier);
        inside->show();
        inside->setEnabled(false);
        QTest::keyClick(inside, Qt::Key_K, Qt::ControlModifier);
        inside->setEnabled(true);
        local.set_enabled(false);
        QTest::keyClick(inside, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(fired.count(), 1);
    }

    // Ctrl with a Persian letter reaches the field as the Latin key: its
    // own select all, cut and paste hold, and nothing Persian is typed.
    void widgets_get_the_latin_key() {
        QWidget window;
        auto* field = new QLineEdit(QStringLiteral("سلام"), &window);
        (new QVBoxLayout(&window))->addWidget(field);
        window.show();
        field->setFocus();
        // Sends the Persian letter as both key and text, with the Latin key present only as the
        // virtual key, and returns whether the press was accepted. The event can live on the stack
        // because sendEvent does not delete it.
        const auto persian = [field](ushort letter, char latin) {
            QKeyEvent event =
                press(letter, Qt::ControlModifier, quint32(latin), QString(QChar(letter)));
            QApplication::sendEvent(field, &event);
            return event.isAccepted();
        };
        QVERIFY(persian(u'ش', 'A'));
        QCOMPARE(field->selectedText(), QStringLiteral("سلام"));
        // These steps build on each other: select all marks the word, this cut empties the field
        // and fills the clipboard, and the two pastes put the word back twice.
        QVERIFY(persian(u'ط', 'X'));
        QCOMPARE(field->text(), QString());
        QVERIFY(persian(u'ر', 'V'));
        QVERIFY(persian(u'ر', 'V'));
        QCOMPARE(field->text(), QStringLiteral("سلامسلام"));
        // AltGr (Ctrl+Alt on Windows) types its character.
        QKeyEvent alt_gr =
            press(u'ٔ', Qt::ControlModifier | Qt::AltModifier, 'A', QStringLiteral("ٔ"));
        // Ctrl with virtual key A meant select all above; with Alt added the press keeps its
        // character, which lands at the end, where the second paste left the cursor.
        QApplication::sendEvent(field, &alt_gr);
        QCOMPARE(field->text(), QStringLiteral("سلامسلامٔ"));
        // Without Ctrl or Alt the letter is typed.
        QKeyEvent plain = press(u'ش', Qt::NoModifier, 'A', QStringLiteral("ش"));
        QApplication::sendEvent(field, &plain);
        QCOMPARE(field->text(), QStringLiteral("سلامسلامٔش"));
    }

    // A shortcut stands for one combination, just as key_matches compares a press with one. A
    // sequence of two chords must be refused by the constructor, not cut down to its first chord.
    void one_combination_only() {
        QWidget window;
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            LayoutShortcut(QKeySequence(QStringLiteral("Ctrl+K, Ctrl+J")), &window));
    }
};

QTEST_MAIN(LayoutKeysTest)
#include "test_layout_keys.moc"
