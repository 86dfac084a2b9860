// The notifier against a real tray host: an X display (the test command's
// Xvfb) with Debian's `trayer` holding the system-tray selection. Skipped,
// with the reason, where neither is there.

#include "app/notifications/desktop_notifier.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTest>
#include <cstdio>
#include <cstdlib>

namespace {

// The balloon Qt draws itself where the tray has no balloons of its own.
QWidget* balloon_tip() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == "QBalloonTip") {
            return w;
        }
    }
    return nullptr;
}

// In the host's panel, which stands at the screen's top right (see main);
// until it is docked the icon is a window of its own at the origin.
bool docked(const QSystemTrayIcon& icon) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect at = icon.geometry();
    return !at.isEmpty() && at.center().x() > screen.center().x() &&
           at.center().y() < screen.center().y();
}

} // namespace

class TestTrayHost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void balloon_through_the_tray() {
        QPixmap pixmap(22, 22);
        pixmap.fill(Qt::darkBlue);
        DesktopNotifier notifier{QIcon(pixmap)};
        QSignalSpy shown(&notifier, &DesktopNotifier::balloon_shown);
        QVERIFY(notifier.tray_icon()->isVisible());
        // Docked first: a host that has only just started may still announce
        // itself, and Qt answers that by docking anew and dropping a balloon
        // already up. The announcement reaches Qt before the host docks the icon.
        QTRY_VERIFY_WITH_TIMEOUT(docked(*notifier.tray_icon()), 5000);

        notifier.new_messages(3, 7);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(1).toString(),
                 QStringLiteral(
                     "3 پیام جدید دارید — مجموع خوانده‌نشده: 7"));
        notifier.new_messages(0, 7);
        QCOMPARE(shown.count(), 1);

        // A click on the balloon the tray shows asks for its conversation.
        QSignalSpy clicked(&notifier, &DesktopNotifier::balloon_clicked);
        const QJsonObject conversation{{"id", 12}, {"visitor_name", "Sara"}};
        notifier.show_balloon({QStringLiteral("Sara"), QStringLiteral("سلام"), conversation});
        QWidget* tip = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((tip = balloon_tip()) != nullptr, 5000);
        QVERIFY(QTest::qWaitForWindowExposed(tip));
        QTest::mouseClick(tip, Qt::LeftButton, {}, tip->rect().center());
        QTRY_COMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toJsonObject(), conversation);

        notifier.close();
        QVERIFY(!notifier.tray_icon()->isVisible());
    }
};

// A hand-written main, because the display and the tray program must be checked before
// QApplication is built. A missing prerequisite ends the run with 77 and a SKIP line instead of a
// failure.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::puts("SKIP: no X display for a tray host");
        return 77;
    }
    const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    if (trayer.isEmpty()) {
        std::puts("SKIP: trayer is not installed");
        return 77;
    }
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first;
    // it also overrides a platform set by the caller.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QProcess host;
    // A tray that is already there is used as it is, and the host process then stays in the
    // NotRunning state.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        host.start(trayer,
                   {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                    QStringLiteral("right"), QStringLiteral("--width"), QStringLiteral("10")});
        if (!host.waitForStarted(5000)) {
            std::puts("SKIP: trayer did not start");
            return 77;
        }
        // A started process has not necessarily taken over the tray yet, hence a second wait of up
        // to 10 seconds. On the early return the QProcess destructor kills the child.
        if (!QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000)) {
            std::puts("SKIP: no system tray appeared on the display");
            return 77;
        }
    }
    TestTrayHost test;
    const int result = QTest::qExec(&test, argc, argv);
    // Applies just to a host started above; waiting after terminate gives it up to 3 seconds to
    // exit by itself.
    if (host.state() != QProcess::NotRunning) {
        host.terminate();
        host.waitForFinished(3000);
    }
    return result;
}

#include "test_tray_host.moc"
