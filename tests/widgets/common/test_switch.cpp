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
        // The 40 x 18 track and 3 px around it for the focus ring.
        QCOMPARE(s.size(), QSize(46, 24));
        QCOMPARE(s.sizeHint(), QSize(46, 24));
        QCOMPARE(s.minimumSize(), QSize(46, 24));
        QCOMPARE(s.maximumSize(), QSize(46, 24));
        QVERIFY(s.isCheckable());
        QVERIFY(s.accessibleName().isEmpty());
        QCOMPARE(s.cursor().shape(), Qt::PointingHandCursor);
    }

    void painting_data() {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("knob_x");
        QTest::addColumn<QString>("track");
        QTest::newRow("checked") << true << 25 << QString(PRIMARY);
        QTest::newRow("unchecked") << false << 5 << QStringLiteral("#CBD5E1");
    }
    void painting() {
        QFETCH(bool, checked);
        QFETCH(int, knob_x);
        QFETCH(QString, track);
        Switch s(checked);
        const QImage image = render(s);
        const QColor white("#FFFFFF");
        // Knob centre and its inside edges are white; the track shows beside it.
        QCOMPARE(image.pixelColor(knob_x + 8, 12), white);
        QCOMPARE(image.pixelColor(knob_x + 1, 12), white);
        QCOMPARE(image.pixelColor(knob_x + 14, 12), white);
        const int track_x = checked ? 14 : 32;
        QCOMPARE(image.pixelColor(track_x, 12), QColor(track));
        QCOMPARE(image.pixelColor(track_x, 4), QColor(track));
        // Outside the track (rows 0-2 and 21-23) nothing is painted.
        QCOMPARE(image.pixelColor(23, 2).alpha(), 0);
        QCOMPARE(image.pixelColor(23, 21).alpha(), 0);
        QCOMPARE(image.pixelColor(2, 12).alpha(), 0);
        // The other knob position shows track.
        const int other = checked ? 5 : 25;
        QCOMPARE(image.pixelColor(other + 8, 12), QColor(track));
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
        QCOMPARE(render(s).pixelColor(32, 12), QColor("#CBD5E1"));
    }

    // Two opaque rows of FOCUS at the edge, then a row of ground before
    // the track, so the ring stands apart from a PRIMARY track.
    void focus_ring() {
        Switch s(true);
        QCOMPARE(render(s).pixelColor(23, 0).alpha(), 0);
        s.show();
        QApplication::setActiveWindow(&s);
        s.setFocus();
        QTRY_VERIFY(s.hasFocus());
        const QImage focused = render(s);
        // The straight runs; the rounded ends are measured with every
        // other control's ring.
        for (const QPoint p : {QPoint(23, 0), QPoint(23, 1), QPoint(23, 22), QPoint(23, 23)}) {
            QCOMPARE(focused.pixelColor(p), QColor(FOCUS));
        }
        QCOMPARE(focused.pixelColor(23, 2).alpha(), 0);
        QCOMPARE(focused.pixelColor(23, 21).alpha(), 0);
    }
};

QTEST_MAIN(SwitchTest)
#include "test_switch.moc"
