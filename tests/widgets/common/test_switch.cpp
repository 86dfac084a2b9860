/*
 * Checks the switch's constant size, its painted pixels, its reaction to mouse and keyboard, and
 * its focus ring. Painting is tested by rendering the widget into an image and reading single
 * pixels at known places, so a change to the geometry means changing those coordinates too.
 */
#include "app/styles/palette.h"
#include "app/widgets/common/switch.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// The image starts transparent and the flags leave out the window background, so alpha 0 means the
// switch painted nothing at that pixel. It also works on a switch that was never shown.
QImage render(Switch& s) {
    QImage image(s.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    s.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
} // namespace

class SwitchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void geometry() {
        Switch s;
        QCOMPARE(s.size(), QSize(42, 22));
        QCOMPARE(s.sizeHint(), QSize(42, 22));
        QCOMPARE(s.minimumSize(), QSize(42, 22));
        QCOMPARE(s.maximumSize(), QSize(42, 22));
        QVERIFY(s.isCheckable());
        QCOMPARE(s.accessibleName(), QStringLiteral("Toggle"));
        QCOMPARE(s.cursor().shape(), Qt::PointingHandCursor);
    }

    void painting_data() {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("knob_x");
        QTest::addColumn<QString>("track");
        // knob_x is the knob's left edge. With its centre at knob_x + 8 the knob is 16 px wide, so
        // when checked it spans 23 to 39 and leaves 3 px of the 42, the same gap as on the left
        // when unchecked.
        QTest::newRow("checked") << true << 23 << QString(PRIMARY);
        QTest::newRow("unchecked") << false << 3 << QStringLiteral("#CBD5E1");
    }
    void painting() {
        QFETCH(bool, checked);
        QFETCH(int, knob_x);
        QFETCH(QString, track);
        Switch s(checked);
        const QImage image = render(s);
        const QColor white("#FFFFFF");
        // Knob centre and its inside edges are white; the track shows beside it.
        QCOMPARE(image.pixelColor(knob_x + 8, 11), white);
        QCOMPARE(image.pixelColor(knob_x + 1, 11), white);
        QCOMPARE(image.pixelColor(knob_x + 14, 11), white);
        // Picks a spot clear of the knob: 12 is left of a knob starting at 23, and 30 is right of
        // one ending at 19.
        const int track_x = checked ? 12 : 30;
        QCOMPARE(image.pixelColor(track_x, 11), QColor(track));
        QCOMPARE(image.pixelColor(track_x, 3), QColor(track));
        // Outside the track (rows 0-1 and 20-21) nothing is painted.
        QCOMPARE(image.pixelColor(21, 0).alpha(), 0);
        QCOMPARE(image.pixelColor(21, 21).alpha(), 0);
        QCOMPARE(image.pixelColor(0, 11).alpha(), 0);
        // The other knob position shows track.
        const int other = checked ? 3 : 23;
        QCOMPARE(image.pixelColor(other + 8, 11), QColor(track));
    }

    void toggles_by_click_and_space() {
        Switch s;
        QSignalSpy toggled(&s, &Switch::toggled);
        QTest::mouseClick(&s, Qt::LeftButton);
        QCOMPARE(s.isChecked(), true);
        QCOMPARE(toggled.count(), 1);
        QCOMPARE(toggled.at(0).at(0).toBool(), true);
        s.setFocus();
        QTest::keyClick(&s, Qt::Key_Space);
        QCOMPARE(s.isChecked(), false);
        QCOMPARE(toggled.count(), 2);
        // The spot right of the unchecked knob shows the grey track again, so painting follows the
        // state.
        QCOMPARE(render(s).pixelColor(30, 11), QColor("#CBD5E1"));
    }

    void focus_ring() {
        Switch s(true);
        // The same pixel is transparent without focus, even when checked, so colour found there
        // later comes from the ring.
        QCOMPARE(render(s).pixelColor(21, 0).alpha(), 0);
        s.show();
        // A widget has focus only in the active window, and activation may arrive later through
        // the event loop, hence the retrying check.
        QApplication::setActiveWindow(&s);
        s.setFocus();
        QTRY_VERIFY(s.hasFocus());
        // A 1px antialiased outline over the top edge: half covered, in PRIMARY.
        const QColor ring = render(s).pixelColor(21, 0);
        // Half coverage gives an alpha near 128, so 64 leaves room for differences in
        // antialiasing. The colour checks allow 2 steps for rounding at partial alpha.
        QVERIFY(ring.alpha() > 64);
        QVERIFY(qAbs(ring.red() - QColor(PRIMARY).red()) <= 2);
        QVERIFY(qAbs(ring.green() - QColor(PRIMARY).green()) <= 2);
        QVERIFY(qAbs(ring.blue() - QColor(PRIMARY).blue()) <= 2);
    }
};

QTEST_MAIN(SwitchTest)
#include "test_switch.moc"
