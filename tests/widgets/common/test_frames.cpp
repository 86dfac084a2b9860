/*
 * Checks the kit's framing widgets: the label factory, cards, headers, the clickable frame, the
 * dot, the separator and the loading bar. Structure is read from properties, layouts and child
 * names, behaviour from signals counted by QSignalSpy, and drawing from single pixels of a grabbed
 * or rendered image. The separator and the loading bar sit in a shown host, because their layout
 * has to run before their size and pixels can be judged. The tests share no widgets, just the
 * application style sheet set in initTestCase.
 */
#include "app/application/startup.h"
#include "app/styles/palette.h"
#include "app/widgets/common/card.h"
#include "app/widgets/common/clickable_frame.h"
#include "app/widgets/common/dot.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/label.h"
#include "app/widgets/common/loading_bar.h"
#include "app/widgets/common/page_header.h"
#include "app/widgets/common/section_header.h"
#include "app/widgets/common/separator.h"
#include "app/widgets/common/stat_card.h"
#include "support/shown_text.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class FramesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qApp->setStyleSheet(application_stylesheet(QStringLiteral("Tahoma"))); }

    void label_factory_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("rtl");
        // A null text is allowed and gives an empty label that reads from left to right.
        QTest::newRow("absent text") << QString() << QString() << "" << false;
        QTest::newRow("escaped markup") << "&lt;b&gt;x&lt;/b&gt;"
                                        << "muted"
                                        << "<b>x</b>" << false;
        QTest::newRow("persian") << "سلام"
                                 << "pageTitle"
                                 << "سلام" << true;
        QTest::newRow("empty role") << "x"
                                    << ""
                                    << "x" << false;
    }
    void label_factory() {
        QFETCH(QString, text);
        QFETCH(QString, role);
        QFETCH(QString, shown);
        QFETCH(bool, rtl);
        QWidget parent;
        // The last argument turns word wrap on; the parent given here owns the label and deletes
        // it.
        QLabel* l = label(text, role, &parent, true);
        QCOMPARE(l->parentWidget(), &parent);
        // The fetched column hides the helper function of the same name, so the helper is called
        // through the global scope.
        QCOMPARE(l->text(), ::shown(shown));
        QCOMPARE(l->textFormat(), Qt::PlainText);
        QVERIFY(l->wordWrap());
        // An empty role, like a null one, must leave the property unset rather than set to an
        // empty string; isValid() tells the two apart.
        QCOMPARE(l->property("role").isValid(), !role.isEmpty());
        QCOMPARE(l->layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // Qt mirrors left and right alignment in a right-to-left widget. AlignAbsolute stops that;
        // without it a Persian label marked AlignRight would be drawn at the left edge.
        QCOMPARE(l->alignment(),
                 (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::AlignAbsolute);
        // The number overload gets no parent here, so the test has to delete the label itself.
        // Word wrap is off unless asked for.
        QLabel* number = label(7);
        QCOMPARE(number->text(), ::shown(QStringLiteral("7")));
        QVERIFY(!number->wordWrap());
        delete number;
    }

    void card() {
        Card vertical;
        QCOMPARE(vertical.property("card"), QVariant(true));
        QCOMPARE(vertical.content_layout()->direction(), QBoxLayout::TopToBottom);
        QCOMPARE(vertical.content_layout()->contentsMargins(), QMargins(16, 16, 16, 16));
        QCOMPARE(vertical.content_layout()->spacing(), 10);
        // The arguments are margin, spacing and whether the card is a row; the card above shows
        // their defaults of 16, 10 and a column.
        Card row(8, 4, true);
        QCOMPARE(row.content_layout()->direction(), QBoxLayout::LeftToRight);
        QCOMPARE(row.content_layout()->contentsMargins(), QMargins(8, 8, 8, 8));
        row.resize(100, 60);
        row.show();
        const QImage image = row.grab().toImage();
        // Halfway along the top edge lies the border line, and the middle of the 100 by 60 card
        // shows its surface.
        QCOMPARE(image.pixelColor(50, 0), QColor(BORDER));
        QCOMPARE(image.pixelColor(50, 30), QColor(SURFACE));
    }

    void stat_card() {
        StatCard stat(QStringLiteral("پاسخ‌ها"), 42);
        QCOMPARE(stat.content_layout()->spacing(), 6);
        QCOMPARE(stat.content_layout()->contentsMargins(), QMargins(16, 16, 16, 16));
        // The position in the layout is part of the check: the title is the first item and the
        // value the second.
        auto* title = qobject_cast<QLabel*>(stat.content_layout()->itemAt(0)->widget());
        auto* value = qobject_cast<QLabel*>(stat.content_layout()->itemAt(1)->widget());
        QCOMPARE(title->property("role"), QVariant(QStringLiteral("muted")));
        QCOMPARE(value->property("role"), QVariant(QStringLiteral("kpiValue")));
        QCOMPARE(value->text(), shown(QStringLiteral("42")));
        QCOMPARE(title->layoutDirection(), Qt::RightToLeft);
    }

    void section_header() {
        SectionHeader plain(QStringLiteral("Recent"));
        QVERIFY(plain.findChild<QPushButton*>("sectionAction") == nullptr);
        // An empty action text counts as no action, so no button is made, just as when the
        // argument is left out.
        SectionHeader empty(QStringLiteral("Recent"), QStringLiteral(""));
        QVERIFY(empty.findChild<QPushButton*>("sectionAction") == nullptr);
        SectionHeader with(QStringLiteral("Recent"), QStringLiteral("See all"));
        QVERIFY(with.findChild<QPushButton*>("sectionAction"));
        QCOMPARE(with.findChild<QPushButton*>("sectionAction")->property("variant"),
                 QVariant(QStringLiteral("text")));
        QCOMPARE(with.layout()->spacing(), 8);
        // The spy must be connected before the click. Clicking the inner button has to reach the
        // header's own signal exactly once.
        QSignalSpy spy(&with, &SectionHeader::action_clicked);
        with.findChild<QPushButton*>("sectionAction")->click();
        QCOMPARE(spy.count(), 1);
    }

    void page_header() {
        PageHeader bare(QStringLiteral("Inbox"));
        // Read without showing the header or running a parent's layout, so the height has to be
        // set by the header itself.
        QCOMPARE(bare.height(), 72);
        // Parts that were not asked for are null, so callers must test these pointers before using
        // them.
        QVERIFY(bare.back_button() == nullptr);
        QVERIFY(bare.subtitle_label() == nullptr);
        QCOMPARE(bare.title_label()->property("role"), QVariant(QStringLiteral("pageTitle")));
        PageHeader full(QStringLiteral("گفتگو"), QStringLiteral("Subtitle"), true);
        QVERIFY(full.back_button());
        QCOMPARE(shown_tooltip(*full.back_button()), shown(QStringLiteral("بازگشت")));
        QCOMPARE(full.subtitle_label()->property("role"), QVariant(QStringLiteral("muted")));
        QCOMPARE(full.actions_layout()->spacing(), 8);
        // The layout for actions is there from the start but holds nothing until a page adds to
        // it.
        QCOMPARE(full.actions_layout()->count(), 0);
        QCOMPARE(full.layout()->spacing(), 12);
    }

    void clickable_frame_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("clicks");
        QTest::newRow("return") << int(Qt::Key_Return) << 1;
        QTest::newRow("enter") << int(Qt::Key_Enter) << 1;
        QTest::newRow("space") << int(Qt::Key_Space) << 1;
        QTest::newRow("letter") << int(Qt::Key_A) << 0;
    }
    void clickable_frame() {
        QFETCH(int, key);
        QFETCH(int, clicks);
        ClickableFrame frame;
        frame.resize(100, 40);
        QSignalSpy spy(&frame, &ClickableFrame::clicked);
        // Press and release are sent straight to the frame, so it needs neither to be shown nor to
        // hold the focus.
        QTest::keyClick(&frame, Qt::Key(key));
        QCOMPARE(spy.count(), clicks);
        QCOMPARE(frame.focusPolicy(), Qt::StrongFocus);
        QCOMPARE(frame.cursor().shape(), Qt::PointingHandCursor);
    }

    void clickable_frame_mouse() {
        ClickableFrame frame;
        frame.resize(100, 40);
        frame.show();
        QSignalSpy spy(&frame, &ClickableFrame::clicked);
        QTest::mouseClick(&frame, Qt::LeftButton);
        QTest::mouseClick(&frame, Qt::RightButton);
        // Of the two clicks just the left one counts.
        QCOMPARE(spy.count(), 1);
        // Released outside the frame still counts.
        QTest::mousePress(&frame, Qt::LeftButton, {}, QPoint(10, 10));
        // The point (300, 300) is well outside the 100 by 40 frame, yet the count goes from 1 to
        // 2.
        QTest::mouseRelease(&frame, Qt::LeftButton, {}, QPoint(300, 300));
        QCOMPARE(spy.count(), 2);
    }

    void dot() {
        Dot dot(QStringLiteral("#16A34A"), 10);
        QCOMPARE(dot.size(), QSize(10, 10));
        QCOMPARE(dot.color(), QColor(SUCCESS));
        QImage image(10, 10, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Leaving out DrawWindowBackground keeps Qt from filling the dot's square first. The
        // transparent fill then survives outside the circle, which the corner's alpha of 0
        // confirms.
        dot.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(image.pixelColor(5, 5), QColor(SUCCESS));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        // Without a size argument the dot is 8 pixels across.
        QCOMPARE(Dot(QStringLiteral("#000000")).size(), QSize(8, 8));
    }

    void separator() {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* line = new Separator;
        layout->addWidget(line);
        host.resize(100, 50);
        host.show();
        QCOMPARE(line->objectName(), QStringLiteral("divider"));
        QCOMPARE(line->frameShape(), QFrame::HLine);
        QCOMPARE(line->height(), 1);
        // The line is one pixel high, so row 0 is all of it; column 50 is mid-host and clear of
        // the layout's margins.
        QCOMPARE(line->grab().toImage().pixelColor(50, 0), QColor(BORDER));
    }

    void loading_bar() {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto* bar = new LoadingBar;
        layout->addWidget(bar);
        host.resize(100, 50);
        host.show();
        // Showing the host does not show the bar: it stays hidden until loading starts.
        QVERIFY(!bar->isVisible());
        QCOMPARE(bar->height(), 3);
        bar->set_loading(true);
        // Calls are not counted: after two starts, the single stop below hides the bar again.
        bar->set_loading(true);
        QVERIFY(bar->isVisible());
        // Row 1 is the middle of the bar's three rows.
        QCOMPARE(bar->grab().toImage().pixelColor(50, 1), QColor(PRIMARY));
        bar->set_loading(false);
        QVERIFY(!bar->isVisible());
    }
};

QTEST_MAIN(FramesTest)
#include "test_frames.moc"
