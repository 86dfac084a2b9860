/*
 * Checks the mapping between Latin shortcut keys and the Persian letters on the same physical
 * keys, in both directions. One table expands a key sequence into the list of sequences to bind
 * for it; the other takes a key press with its native codes and a platform name and expects the
 * Latin key, or 0 where none is found. Each _data slot fills the rows that Qt Test feeds one by
 * one to the slot of the same name. No window is needed, as events are built by hand and passed as
 * arguments.
 */
#include "app/utils/keyboard_layout.h"

#include <QKeyEvent>
#include <QTest>

Q_DECLARE_METATYPE(QList<QKeySequence>)

namespace {

// Takes the key as an int because the Persian rows pass a code point such as 0x0628, for which
// Qt::Key has no named value; Qt uses the code point itself as the key.
QKeySequence keys(Qt::KeyboardModifiers modifiers, int key) {
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

} // namespace

class KeyboardLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bound_keys_data() {
        QTest::addColumn<QKeySequence>("sequence");
        QTest::addColumn<QList<QKeySequence>>("bound");
        // Order counts, since QCOMPARE goes through the lists element by element: the given
        // sequence comes first, then the Persian ones.
        QTest::newRow("Ctrl+F and the Persian letter on F")
            << keys(Qt::ControlModifier, Qt::Key_F)
            << QList<QKeySequence>{keys(Qt::ControlModifier, Qt::Key_F),
                                   keys(Qt::ControlModifier, 0x0628)};
        QTest::newRow("modifiers stay")
            << keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_N)
            << QList<QKeySequence>{keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_N),
                                   keys(Qt::ControlModifier | Qt::ShiftModifier, 0x062F)};
        QTest::newRow("the older layout's letter too")
            << keys(Qt::ControlModifier, Qt::Key_D)
            << QList<QKeySequence>{keys(Qt::ControlModifier, Qt::Key_D),
                                   keys(Qt::ControlModifier, 0x06CC),
                                   keys(Qt::ControlModifier, 0x064A)};
        QTest::newRow("no letter") << keys(Qt::NoModifier, Qt::Key_Escape)
                                   << QList<QKeySequence>{keys(Qt::NoModifier, Qt::Key_Escape)};
        QTest::newRow("digit") << keys(Qt::AltModifier, Qt::Key_1)
                               << QList<QKeySequence>{keys(Qt::AltModifier, Qt::Key_1)};
        // A sequence of two chords comes back alone, although F by itself has a Persian letter to
        // add.
        QTest::newRow("two chords")
            << QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_F)
            << QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_F)};
    }
    void bound_keys() {
        QFETCH(QKeySequence, sequence);
        QFETCH(QList<QKeySequence>, bound);
        QCOMPARE(any_layout_keys(sequence), bound);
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
        QTest::newRow("persian letter") << 0x0628 << 0u << 0u << "offscreen" << int(Qt::Key_F);
        QTest::newRow("persian letter on Z, any platform")
            << 0x0638 << 0u << 0u << "windows" << int(Qt::Key_Z);
        QTest::newRow("windows older layout") << 0x064A << 0u << 0u << "windows" << int(Qt::Key_D);
        // Another non-Latin layout (Russian "а" on F's neighbour): the key's place.
        QTest::newRow("x11 key code") << 0x0410 << 41u << 0u << "xcb" << int(Qt::Key_F);
        QTest::newRow("wayland key code") << 0x0410 << 52u << 0u << "wayland-egl" << int(Qt::Key_Z);
        QTest::newRow("windows virtual key")
            << 0x0410 << 33u << quint32('F') << "windows" << int(Qt::Key_F);
        QTest::newRow("windows, not a letter") << 0x0410 << 0u << 0x70u << "windows" << 0;
        // The same 41 gives F on xcb and the same 'F' gives F on windows; for offscreen neither
        // code is used, so the result is 0.
        QTest::newRow("no native code elsewhere")
            << 0x0410 << 41u << quint32('F') << "offscreen" << 0;
        QTest::newRow("x11, not a letter key") << int(Qt::Key_Escape) << 9u << 0u << "xcb" << 0;
    }
    void latin_keys() {
        QFETCH(int, key);
        QFETCH(quint32, scan_code);
        QFETCH(quint32, virtual_key);
        QFETCH(QString, platform);
        QFETCH(int, expected);
        // The platform goes in as a string beside the event, so the rows for all platforms run on
        // one machine.
        const QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier, scan_code, virtual_key,
                              0);
        QCOMPARE(latin_key(event, platform), expected);
    }

    void persian_letters() {
        QCOMPARE(latin_key_of_persian(U'ش'), int(Qt::Key_A));
        QCOMPARE(latin_key_of_persian(U'پ'), int(Qt::Key_M));
        QCOMPARE(latin_key_of_persian(U'گ'), 0); // on the quote key
        QCOMPARE(latin_key_of_persian(U'f'), 0);
    }
};

QTEST_GUILESS_MAIN(KeyboardLayoutTest)
#include "test_keyboard_layout.moc"
