// Menus and message boxes read right to left in the right-to-left
// application under its style sheet, scrolling menus too: checked where
// their text is drawn.

#include "app/notifications/desktop_notifier.h"
#include "app/widgets/common/dialogs.h"
#include "app/widgets/navigation/account_footer.h"
#include "support/application_look.h"
#include "support/ink.h"
#include "support/menu_ink.h"
#include "support/screenshots.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>

namespace {

// A solid square drawn in memory, so the notifier gets a real icon without an image file.
QIcon test_icon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    return QIcon(pixmap);
}

// The menu under test and what owns it (the menu itself or its parent).
struct MenuCase {
    // Must be held for as long as `menu` is used: `menu` is a plain pointer that dies with this
    // object. The shared pointer keeps the deleter of the type it was made with, so any QObject
    // fits here.
    std::shared_ptr<QObject> owner;
    QMenu* menu = nullptr;
};

} // namespace

// Lets a test data column carry the factories and QFETCH take them out again. It has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::function<MenuCase()>)

class PopupDirectionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. The look is set on the application as a whole, so each test
    // below relies on it.
    void initTestCase() {
        apply_application_look(*qApp);
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
    }

    // The rows hold factories, not menus: a menu and its owner are built only when their row runs,
    // and go when it ends.
    void menu_text_sits_at_the_right_data() {
        QTest::addColumn<std::function<MenuCase()>>("make");
        QTest::addColumn<bool>("right_to_left");
        QTest::newRow("tray") << std::function<MenuCase()>([] {
            auto notifier = std::make_shared<DesktopNotifier>(test_icon());
            return MenuCase{notifier, notifier->tray_icon()->contextMenu()};
        }) << true;
        QTest::newRow("account") << std::function<MenuCase()>([] {
            auto footer = std::make_shared<AccountFooter>();
            return MenuCase{footer, footer->findChild<QMenu*>("accountMenu")};
        }) << true;
        // Qt's own menu of an edit that runs left to right: Qt would give it
        // the edit's direction.
        QTest::newRow("e-mail edit") << std::function<MenuCase()>([] {
            auto edit = std::make_shared<QLineEdit>(QStringLiteral("support@varzano.example"));
            edit->setLayoutDirection(Qt::LeftToRight);
            // With text selected, the entries that need a selection, such as copy, are enabled.
            edit->selectAll();
            QMenu* menu = edit->createStandardContextMenu();
            return MenuCase{edit, menu};
        }) << true;
        // A direction set on purpose is kept.
        QTest::newRow("chosen left to right") << std::function<MenuCase()>([] {
            auto menu = std::make_shared<QMenu>();
            menu->setLayoutDirection(Qt::LeftToRight);
            menu->addAction(QStringLiteral("نمایش کامل"));
            menu->addAction(QStringLiteral("خروج"));
            return MenuCase{menu, menu.get()};
        }) << false;
    }

    // Checks the direction twice: the widget's own property for each row, then the drawn text for
    // the rows that expect right to left. The left-to-right row ends at the property.
    void menu_text_sits_at_the_right() {
        QFETCH(std::function<MenuCase()>, make);
        QFETCH(bool, right_to_left);
        const MenuCase c = make();
        QMenu* menu = c.menu;
        // popup() returns at once; exec() would wait here for a choice.
        menu->popup(QPoint(300, 300));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QCOMPARE(menu->isRightToLeft(), right_to_left);

        // Taken before the ink is checked, so a row that fails there still leaves its picture.
        // Spaces in the row's name become underscores: "e-mail edit" gives menu_e-mail_edit.
        save_screenshot(*menu,
                        QStringLiteral("menu_") +
                            QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        if (right_to_left) {
            QString why;
            QVERIFY2(menu_reads_right_to_left(*menu, &why), qPrintable(why));
        }
        menu->hide();
    }

    // More entries than the screen holds: the menu scrolls, and what it
    // scrolls to reads right to left as its first entries did.
    void scrolling_menu_reads_right_to_left() {
        QMenu menu;
        for (int i = 1; i <= 60; ++i) {
            menu.addAction(QStringLiteral("پاسخ آماده شماره %1").arg(i));
        }
        menu.popup(QPoint(300, 0));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QVERIFY(menu.isRightToLeft());
        QVERIFY(menu.height() <= menu.screen()->availableGeometry().height());
        // The whole entry has to lie inside the menu; one cut off at the edge counts as out of
        // view. Scrolling moves the entries' geometry, so the answer changes as the wheel turns.
        const auto in_view = [&menu](int entry) {
            return menu.rect().contains(menu.actionGeometry(menu.actions().at(entry)));
        };
        const int last = int(menu.actions().size()) - 1;
        // These two checks prove that the menu really has to scroll. On a screen tall enough for
        // all 60 entries the test fails here instead of passing without scrolling.
        QVERIFY(in_view(0));
        QVERIFY(!in_view(last));
        QString why;
        QVERIFY2(menu_reads_right_to_left(menu, &why), qPrintable(why));
        save_screenshot(menu, QStringLiteral("menu_scrolling_top"));

        const QPointF centre = QRectF(menu.rect()).center();
        // The limit of 100 turns a menu that ignores the wheel into a failure at the check below,
        // not an endless loop.
        for (int notch = 0; notch < 100 && !in_view(last); ++notch) {
            // An angle of -120 is one notch of a common mouse wheel towards the user, which
            // scrolls down. sendEvent() delivers it before returning, so the loop's condition sees
            // the new positions.
            QWheelEvent down(centre, menu.mapToGlobal(centre), QPoint(), QPoint(0, -120),
                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&menu, &down);
        }
        QVERIFY(in_view(last));
        QVERIFY(!in_view(0));
        QVERIFY2(menu_reads_right_to_left(menu, &why), qPrintable(why));
        save_screenshot(menu, QStringLiteral("menu_scrolling_bottom"));
        menu.hide();
    }

    void message_box_reads_right_to_left_data() {
        QTest::addColumn<bool>("kit");
        QTest::newRow("Qt's own box") << false;
        QTest::newRow("the kit's box") << true;
    }

    void message_box_reads_right_to_left() {
        QFETCH(bool, kit);
        const QString title = QStringLiteral("فراموشی رمز عبور");
        const QString text = QStringLiteral(
            "بازیابی رمز عبور از طریق پنل وب انجام می‌شود.");
        QWidget window;
        window.resize(600, 400);
        window.show();
        // Declared after the window, so it is destroyed first and takes the box out of the
        // window's children before the window deletes those it still has.
        std::unique_ptr<QMessageBox> own;
        QMessageBox* box = nullptr;
        if (kit) {
            show_message_box(&window, QMessageBox::Information, title, text);
            // Looked up straight after the call: show_message_box must have made the box, under
            // this window and with this name, by the time it returns.
            box = window.findChild<QMessageBox*>(QStringLiteral("messageBox"));
        } else {
            own = std::make_unique<QMessageBox>(QMessageBox::Information, title, text,
                                                QMessageBox::Ok, &window);
            box = own.get();
            box->show();
        }
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY(box->isRightToLeft());
        save_screenshot(*box,
                        kit ? QStringLiteral("message_box_kit") : QStringLiteral("message_box"));

        // The name is Qt's own for the label that holds the text, as is the icon's below; if Qt
        // renames either, the null check after it fails.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        const QImage drawn = label->grab().toImage();
        const InkSpan ink = ink_span(drawn);
        QVERIFY(!ink.empty());
        // The blank space right of the text may not exceed that on its left. In a label 200 wide,
        // ink at 60..190 leaves 9 on the right and 60 on the left and passes; ink at 10..140
        // leaves 59 and 10 and fails.
        QVERIFY2(
            drawn.width() - 1 - ink.right <= ink.left,
            qPrintable(
                QStringLiteral("%1..%2 of %3").arg(ink.left).arg(ink.right).arg(drawn.width())));
        // The icon stands at the right of the text, the button at the left.
        auto* icon = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
        QVERIFY(icon);
        // The labels' positions are mapped into the box, so they compare even if their parents
        // differ.
        QVERIFY(icon->mapTo(box, QPoint()).x() > label->mapTo(box, QPoint()).x());
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        QVERIFY(ok->mapTo(box, QPoint()).x() < box->width() / 2);
        ok->click();
    }
};

QTEST_MAIN(PopupDirectionTest)
#include "test_popup_direction.moc"
