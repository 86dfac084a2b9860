/*
 * Exercises the DesktopNotifier in its three roles: it words and sends balloons, owns the tray
 * icon with its menu, and passes the menu's two actions on to callbacks. Balloons are checked
 * through the signal the notifier sends, because what the desktop draws cannot be read back.
 * Whether a tray is there is answered by a replaceable probe, which has to be set before
 * new_messages() is called. The menu is really shown and its pixels are measured, so that test
 * needs a platform that can expose a window.
 */
#include "app/notifications/desktop_notifier.h"
#include "support/ink.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTest>

namespace {

// The pixmap is filled because a new one holds undefined pixels. It also needs a GUI application
// to exist, so the icon is made inside the tests and not as a static object.
QIcon test_icon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    return QIcon(pixmap);
}

} // namespace

class TestDesktopNotifier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void balloon_text_data() {
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("expected"); // empty: no balloon
        // One message is written with the Persian word for one; from two on the number stands in
        // digits.
        QTest::newRow("one new")
            << 1 << 1
            << QStringLiteral(
                   "یک پیام جدید دارید — مجموع خوانده‌نشده: 1");
        QTest::newRow("two of nine")
            << 2 << 9
            << QStringLiteral(
                   "2 پیام جدید دارید — مجموع خوانده‌نشده: 9");
        QTest::newRow("three of seven")
            << 3 << 7
            << QStringLiteral(
                   "3 پیام جدید دارید — مجموع خوانده‌نشده: 7");
        // Large numbers are written plainly, 1200 without a thousands separator.
        QTest::newRow("many")
            << 150 << 1200
            << QStringLiteral(
                   "150 پیام جدید دارید — مجموع خوانده‌نشده: 1200");
        QTest::newRow("nothing new") << 0 << 5 << QString();
        // A drop in the count is treated like no change: nothing was added, so there is nothing to
        // announce.
        QTest::newRow("negative") << -2 << 5 << QString();
    }

    // The balloon goes through the tray; a probe that reports a host lets the
    // emission be checked where no tray exists.
    void balloon_text() {
        QFETCH(int, added);
        QFETCH(int, total);
        QFETCH(QString, expected);

        DesktopNotifier notifier(test_icon());
        notifier.set_tray_probe([] { return true; });
        QSignalSpy shown(&notifier, &DesktopNotifier::balloon_shown);
        // The spy has to be attached before this call, as a signal sent earlier would not be
        // recorded.
        notifier.new_messages(added, total);

        if (expected.isEmpty()) {
            // No balloon has to mean an optional without a value, not an empty text, and the
            // instance must stay quiet as well.
            QVERIFY(!DesktopNotifier::balloon_text(added, total).has_value());
            QCOMPARE(shown.count(), 0);
            return;
        }
        // A missing value turns into an empty string here, which cannot equal the expected text,
        // so the comparison fails with both texts shown instead of reading an empty optional.
        QCOMPARE(DesktopNotifier::balloon_text(added, total).value_or(QString()), expected);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("ورزانو"));
        QCOMPARE(shown.at(0).at(1).toString(), expected);
    }

    void no_balloon_without_tray() {
        DesktopNotifier notifier(test_icon());
        QSignalSpy shown(&notifier, &DesktopNotifier::balloon_shown);
        // The probe is replaced only where a tray exists. On a machine without one the notifier's
        // own check runs and has to come to the same answer.
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            notifier.set_tray_probe([] { return false; });
        }
        notifier.new_messages(3, 7);
        QCOMPARE(shown.count(), 0);
    }

    void menu_look() {
        DesktopNotifier notifier(test_icon());
        QMenu* menu = notifier.tray_icon()->contextMenu();
        QVERIFY(menu);
        // Asked for a second time, the icon must return the same menu, since the checks below and
        // the geometry rest on one object.
        QCOMPARE(notifier.tray_icon()->contextMenu(), menu);
        QCOMPARE(notifier.tray_icon()->toolTip(), QStringLiteral("ورزانو"));
        QCOMPARE(menu->objectName(), QStringLiteral("varzanoTrayMenu"));
        QCOMPARE(menu->layoutDirection(), Qt::RightToLeft);
        QVERIFY(menu->testAttribute(Qt::WA_StyledBackground));
        QCOMPARE(menu->minimumWidth(), 180);
        QVERIFY(notifier.menu_style());
        // The style is fixed for the menu so that its colours and paddings come out alike on every
        // desktop; the pixel checks below count on that.
        QCOMPARE(notifier.menu_style()->name().toLower(), QStringLiteral("fusion"));

        const QPalette& palette = menu->palette();
        QCOMPARE(palette.color(QPalette::Window), QColor("#FFFFFF"));
        QCOMPARE(palette.color(QPalette::Base), QColor("#FFFFFF"));
        QCOMPARE(palette.color(QPalette::Text), QColor("#0F172A"));
        QCOMPARE(palette.color(QPalette::WindowText), QColor("#0F172A"));
        QCOMPARE(palette.color(QPalette::Highlight), QColor("#0B5EF7"));
        QCOMPARE(palette.color(QPalette::HighlightedText), QColor("#FFFFFF"));

        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 2);

        // Drawn: the entry under the pointer in white on the brand blue, the
        // other dark on white; each entry padded 9 px above and below its text.
        menu->popup(QPoint(40, 40));
        // popup() returns at once, unlike exec(), so the test has to wait until the menu is on
        // screen before it is drawn and measured.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // Marks the first entry as active directly, so the test does not depend on where the real
        // pointer is.
        menu->setActiveAction(actions.at(0));
        const QImage image = menu->grab().toImage();
        const QRect active = menu->actionGeometry(actions.at(0));
        const QRect other = menu->actionGeometry(actions.at(1));
        // A share and not an exact count, because the text and its smoothed edges take up part of
        // the entry.
        QVERIFY(colour_share(image, QColor("#0B5EF7"), active) > 0.6);
        QVERIFY(colour_pixels(image, QColor("#FFFFFF"), active) > 0);
        // Not one pixel of the highlight may reach the second entry, which would happen if both
        // were drawn as active or the highlight ran over its edge.
        QCOMPARE(colour_pixels(image, QColor("#0B5EF7"), other), 0);
        QVERIFY(colour_share(image, QColor("#FFFFFF"), other) > 0.6);
        QVERIFY(colour_pixels(image, QColor("#0F172A"), other, 40) > 0);
        for (const QRect& entry : {active, other}) {
            // The 18 is the 9 px above plus the 9 px below: with a font 16 px high an entry must
            // be at least 34 px.
            QVERIFY(entry.height() >= menu->fontMetrics().height() + 18);
        }
        menu->hide();
        QCOMPARE(actions.at(0)->text(), QStringLiteral("نمایش کامل"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("خروج"));
    }

    void actions_call_the_current_callbacks() {
        DesktopNotifier notifier(test_icon());
        // Before set_actions the actions do nothing (and do not crash).
        notifier.show_action()->trigger();
        notifier.exit_action()->trigger();

        QStringList calls;
        notifier.set_actions([&] { calls << "show1"; }, [&] { calls << "exit1"; });
        notifier.show_action()->trigger();
        notifier.exit_action()->trigger();
        // The second pair replaces the first and is not added to it, so each trigger adds one
        // entry to the list; if the old callbacks stayed connected, show1 and exit1 would turn up
        // again.
        notifier.set_actions([&] { calls << "show2"; }, [&] { calls << "exit2"; });
        notifier.show_action()->trigger();
        notifier.exit_action()->trigger();
        QCOMPARE(calls, (QStringList{"show1", "exit1", "show2", "exit2"}));
    }

    void close_hides_the_icon() {
        DesktopNotifier notifier(test_icon());
        // The icon is visible from construction on, without a separate call to show it.
        QVERIFY(notifier.tray_icon()->isVisible());
        notifier.close();
        QVERIFY(!notifier.tray_icon()->isVisible());
        notifier.close(); // twice is harmless
    }
};

// The tray icon and its menu are widget classes, so this needs the full application object and not
// a guiless one.
QTEST_MAIN(TestDesktopNotifier)
#include "test_desktop_notifier.moc"
