/*
 * Drives a message view through its public interface and checks what a reader would meet: date
 * pills, scroll position, unseen counts, painted pixels, the clipboard, accessibility and opened
 * links. Small helpers build JSON messages, which the tests append or prepend to the model of a
 * Shown fixture while they query its view. Rows are counted from zero at the top, so prepending
 * shifts later row numbers while message ids stay the same. Pixel tests compare a picture of the
 * real screen, or of the viewport, with one drawn afresh. The label calendar and the recorder of
 * opened links outlive a single test, so tests that touch them reset them.
 */
#include "app/models/message_model.h"
#include "app/styles/palette.h"
#include "app/utils/label_calendar.h"
#include "app/widgets/messages/date_pill.h"
#include "app/widgets/messages/message_fonts.h"
#include "app/widgets/messages/message_item.h"
#include "app/widgets/messages/message_view.h"
#include "shown_timeline.h"
#include "support/model_check.h"
#include "support/page_look.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QUrl>

namespace {

// Counts back from the current date, so the labels "Today" and "Yesterday" can be expected
// whenever the tests run. day(1, "08:00:00") gives yesterday's ISO date, a space and that time.
QString day(int days_ago, const QString& time = QStringLiteral("10:00:00")) {
    return QDate::currentDate().addDays(-days_ago).toString(Qt::ISODate) + u' ' + time;
}

// The default time is fixed, so messages built without one share a calendar day and bring no pills
// between them.
QJsonObject message(qint64 id, const QString& created_at = QStringLiteral("2025-05-15 09:10:00"),
                    const QString& sender = QStringLiteral("visitor")) {
    return QJsonObject{{"id", id},
                       {"sender", sender},
                       {"body", QStringLiteral("پیام شماره %1 برای بررسی").arg(id)},
                       {"created_at", created_at}};
}

// Both ends are included: numbered(150, 199) makes 50 messages. An id divisible by 3 comes from
// the operator, the others from the visitor, so both kinds of row are mixed. Zero and negative ids
// work too, which lets tests put older pages above id 1; numbered(-9, 0) makes ten.
QList<QJsonObject> numbered(qint64 from, qint64 to) {
    QList<QJsonObject> out;
    for (qint64 id = from; id <= to; ++id) {
        out << message(id, QStringLiteral("2025-05-15 09:10:00"),
                       id % 3 ? QStringLiteral("visitor") : QStringLiteral("operator"));
    }
    return out;
}

// Pills above each row, absent ones as "".
QStringList pills(const MessageView& view) {
    QStringList out;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        out << view.date_pill_before(row).value_or(QString());
    }
    return out;
}

// Matches the view's English wording for days before yesterday. The locale is named outright so
// that the machine's own locale can't change the month name.
QString long_ago(int days) {
    return QLocale(QLocale::English).toString(QDate::currentDate().addDays(-days), "MMM d, yyyy");
}

// Counts the paints a widget receives.
struct PaintCount : QObject {
    int count = 0;
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        // Returning false passes the event on; true would swallow the paint and the widget would
        // stay undrawn.
        return false;
    }
};

} // namespace

// Stands in for the system's link opener and keeps the URLs in the order they arrive, so a test
// can tell what would have been opened without starting a browser.
class Desktop : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Looked up by name through the meta-object when a URL is opened, so it has to stay a slot
    // called "open" that takes one QUrl.
    void open(const QUrl& url) { opened << url; }
};

// Qt Test runs the private slots as tests, calling initTestCase before the others and a slot
// ending in _data to supply rows for its namesake. Each test builds its own Shown, so no messages
// carry over.
class MessageViewTest : public QObject {
    Q_OBJECT

    Desktop desktop_;

private Q_SLOTS:
    void initTestCase() {
        use_application_look();
        // The javascript scheme gets a handler too: if the view did open such a link, it would be
        // recorded, and the test that expects no opening would fail.
        for (const char* scheme : {"https", "javascript"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop_, "open");
        }
    }

    // One pill before each calendar day's first message; a message without
    // a readable time joins the day before it.
    void day_pills() {
        Shown s;
        // Messages 3 and 5 have no readable time. Message 3 falls in with the day of message 2 and
        // message 5 with that of message 4, so seven rows give three pills.
        s.model.append(QList<QJsonObject>{message(1, day(9)), message(2, day(9, "23:59:59")),
                                          message(3, "yesterday-ish"), message(4, day(1)),
                                          message(5, ""), message(6, day(0)), message(7, day(0))});
        QCOMPARE(pills(s.view), (QStringList{long_ago(9), "", "", "Yesterday", "", "Today", ""}));

        // An older page of the same day moves the pill up: no second one.
        s.model.prepend(QList<QJsonObject>{message(-1, day(10)), message(0, day(9, "08:00:00"))});
        QCOMPARE(pills(s.view), (QStringList{long_ago(10), long_ago(9), "", "", "", "Yesterday", "",
                                             "Today", ""}));
        // Appended messages of the same day add none.
        s.model.append(message(8, day(0, "23:00:00")));
        QCOMPARE(pills(s.view).last(), QString());
    }

    // A calendar change lays the pills out again in its words: the first
    // pill is drawn as a pill of "۲۵ اردیبهشت ۱۴۰۴" is, and the sample
    // conversation's fixed day follows too.
    void pills_follow_the_calendar() {
        Shown s;
        s.model.append(QList<QJsonObject>{message(1, "2025-05-15 09:10:00"), message(2, day(1)),
                                          message(3, day(0))});
        // This view has a fixed day but no rows yet. A pill belongs to a row, so none is expected
        // for row 0 until a message is appended.
        Shown fixed;
        fixed.view.set_fixed_date(QDate(2025, 5, 15));
        QVERIFY(QTest::qWaitForWindowExposed(&s.view));
        QCOMPARE(pills(s.view), (QStringList{"May 15, 2025", "Yesterday", "Today"}));

        set_label_calendar(LabelCalendar::Jalali);
        // No call is made on either view here: changing the calendar alone must reach views that
        // already exist.
        QCOMPARE(pills(s.view), (QStringList{"۲۵ اردیبهشت ۱۴۰۴", "دیروز", "امروز"}));
        QCOMPARE(fixed.view.date_pill_before(0), std::nullopt);
        fixed.model.append(message(1));
        QCOMPARE(fixed.view.date_pill_before(0), std::optional<QString>("۲۵ اردیبهشت ۱۴۰۴"));

        const MessageFonts fonts(s.view.font());
        const DatePill pill(QStringLiteral("۲۵ اردیبهشت ۱۴۰۴"), fonts);
        // The compared strip runs from the top of the viewport to the lower edge of the first
        // pill. It ends there so that no message pixels enter the comparison.
        const QSize size(s.view.viewport()->width(), MessageView::MARGIN_Y + pill.height());
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(QColor(SURFACE));
        QPainter painter(&expected);
        painter.translate(MessageView::MARGIN_X, 0);
        pill.paint(painter, MessageView::MARGIN_Y, size.width() - 2 * MessageView::MARGIN_X);
        painter.end();
        // The strip shows the first pill only when the view is scrolled to the very top.
        s.view.verticalScrollBar()->setValue(0);
        // Retried because the repaint after the calendar change may still be pending. Both
        // pictures are in RGB32, since QImage treats images of different formats as unequal.
        QTRY_COMPARE(s.view.viewport()
                         ->grab(QRect(QPoint(), size))
                         .toImage()
                         .convertToFormat(QImage::Format_RGB32),
                     expected);

        // Besides checking the way back, this restores the calendar whose English labels the other
        // tests expect.
        set_label_calendar(LabelCalendar::Gregorian);
        QCOMPARE(pills(s.view), (QStringList{"May 15, 2025", "Yesterday", "Today"}));
        QCOMPARE(fixed.view.date_pill_before(0), std::optional<QString>("May 15, 2025"));
    }

    void undated_messages_at_the_top_take_the_first_known_day() {
        Shown s;
        // There is no earlier day for message 1 to join, so it takes the day of message 2 and the
        // pill stands above row 0, not row 1. With no readable time in the whole model, as in the
        // second view, there is no pill at all.
        s.model.append(QList<QJsonObject>{message(1, ""), message(2, day(3)), message(3, day(3))});
        QCOMPARE(pills(s.view), (QStringList{long_ago(3), "", ""}));
        Shown none;
        none.model.append(QList<QJsonObject>{message(1, ""), message(2, "later")});
        QCOMPARE(pills(none.view), (QStringList{"", ""}));
    }

    void fixed_pill() {
        Shown s;
        s.view.set_fixed_date(QStringLiteral("May 15, 2025"));
        // These two messages fall on different days and would normally get a pill each. With a
        // fixed date there is one pill, above the first row, whatever the messages' own times say.
        s.model.append(QList<QJsonObject>{message(1, day(2)), message(2, day(0))});
        QCOMPARE(pills(s.view), (QStringList{"May 15, 2025", ""}));
    }

    // Older messages above leave what is in view where it was.
    void history_above_keeps_the_view() {
        Shown s;
        s.model.append(numbered(200, 299));
        QScrollBar* bar = s.view.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        int row = 0;
        // Finds the first row whose top is inside the viewport; a negative top means that the row
        // starts above the visible part.
        while (s.view.visual_rect(row).top() < 0) {
            ++row;
        }
        const qint64 id = s.model.id(row);
        const QRect before = s.view.visual_rect(row);
        s.model.prepend(numbered(150, 199));
        // Fifty rows went in above, so the same message is now found 50 rows further down, at an
        // unchanged height on screen.
        QCOMPARE(s.model.id(row + 50), id);
        QCOMPARE(s.view.visual_rect(row + 50).top(), before.top());

        // At the very top too: the former first message stays put.
        bar->setValue(0);
        const QRect top = s.view.visual_rect(0);
        s.model.prepend(numbered(100, 149));
        QCOMPARE(s.view.visual_rect(50).top(), top.top());
        // Keeping the former first message in place means the scroll value must grow by the height
        // added above. A bar left at 0 would show the new rows instead.
        QVERIFY(bar->value() > 5);
    }

    // What is on screen after scrolling, appending and paging back (moved
    // pixels and the strips painted anew) is what a full paint would show.
    void moved_pixels_match_a_full_paint() {
        Shown s;
        s.model.append(numbered(200, 260));
        s.view.scroll_to_bottom();
        QVERIFY(QTest::qWaitForWindowExposed(&s.view));
        // Compares what the window system shows with a fresh rendering of the widget. Pending
        // events are handled first so that queued repaints reach the screen, and both pictures are
        // cut to the viewport, which leaves out the scroll bar.
        auto on_screen_matches = [&s] {
            QCoreApplication::processEvents();
            const QImage screen = s.view.screen()
                                      ->grabWindow(s.view.winId())
                                      .toImage()
                                      .convertToFormat(QImage::Format_RGB32);
            const QImage full = s.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect area = s.view.viewport()->geometry();
            return screen.copy(area) == full.copy(area);
        };
        // Only the first comparison is retried, as a new window may take a while to appear. After
        // that each change must be right once pending events have been handled.
        QTRY_VERIFY(on_screen_matches());
        s.model.append(message(261));
        s.view.scroll_to_bottom();
        QVERIFY(on_screen_matches());
        s.view.verticalScrollBar()->setValue(s.view.verticalScrollBar()->value() - 333);
        QVERIFY(on_screen_matches());
        s.view.verticalScrollBar()->setValue(0);
        QVERIFY(on_screen_matches());
        s.model.prepend(numbered(150, 199));
        QVERIFY(on_screen_matches());
        s.model.append(message(262));
        QVERIFY(on_screen_matches());
    }

    // The scroll bar is painted again only when it would look different: a
    // message below many others, the handle at its least length and the view
    // at the bottom, leaves it as it is. On screen it is what a full paint
    // shows either way.
    void scroll_bar_paints_only_a_change_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("scroll_up");
        QTest::addColumn<bool>("painted");
        QTest::newRow("appended below many") << 300 << false << false;
        // Twelve rows are enough to need a scroll bar, which the test checks, yet few enough that
        // one more visibly shortens the handle. With 300 rows the handle is already at its least
        // length.
        QTest::newRow("appended below a few, the handle shrinks") << 12 << false << true;
        QTest::newRow("scrolled up") << 300 << true << true;
    }
    void scroll_bar_paints_only_a_change() {
        QFETCH(int, rows);
        QFETCH(bool, scroll_up);
        QFETCH(bool, painted);
        Shown s;
        s.model.append(numbered(1, rows));
        s.view.scroll_to_bottom();
        QVERIFY(QTest::qWaitForWindowExposed(&s.view));
        QScrollBar* bar = s.view.verticalScrollBar();
        QVERIFY(bar->isVisible());
        PaintCount bar_paints(bar);
        PaintCount view_paints(s.view.viewport());
        // What is still to be painted goes with one paint of the view.
        s.view.viewport()->update();
        QTRY_VERIFY(view_paints.count > 0);
        // Both counts start again here, so paints from showing the window aren't taken for an
        // effect of the change below.
        bar_paints.count = view_paints.count = 0;

        if (scroll_up) {
            bar->setValue(bar->value() - 333);
        } else {
            s.model.append(message(rows + 1));
            QVERIFY(s.view.at_bottom());
        }
        // The view has to repaint in each case, so its paint shows that the change has been
        // handled. One more round of events then lets a queued bar paint arrive before the count
        // is read.
        QTRY_VERIFY(view_paints.count > 0);
        QCoreApplication::processEvents();
        // This check must come before the grab below, because rendering the view into a picture
        // sends paint events to its scroll bar as well and would raise the count.
        QCOMPARE(bar_paints.count > 0, painted);

        // The pictures cover the whole view, so the bar's rectangle is mapped into the view's
        // coordinates before cutting.
        const QRect area(bar->mapTo(&s.view, QPoint(0, 0)), bar->size());
        const QImage screen = s.view.screen()
                                  ->grabWindow(s.view.winId())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        const QImage full = s.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(screen.copy(area), full.copy(area));
    }

    void bottom_stays_bottom() {
        Shown s;
        s.model.append(numbered(1, 60));
        s.view.scroll_to_bottom();
        s.model.append(message(61));
        QVERIFY(s.view.at_bottom());
        // A resize changes the room for text and the visible height. The view must end up at the
        // new bottom, with row 60, message 61, fully above the lower edge.
        s.view.resize(500, 300);
        QVERIFY(s.view.at_bottom());
        QVERIFY(s.view.visual_rect(60).bottom() <= s.view.viewport()->height());
    }

    // Rows added below while the operator reads higher up leave the view
    // where it is and count as new until scrolled into it; the button over
    // the view jumps to the first of them, paging back changes no count.
    void new_rows_below_wait_for_the_reader() {
        Shown s;
        s.model.append(numbered(1, 60));
        s.view.scroll_to_bottom();
        QScrollBar* bar = s.view.verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        const int reading = bar->value();
        auto* button = s.view.findChild<QPushButton*>("newMessagesButton");
        QVERIFY(!button->isVisible());
        QSignalSpy unseen(&s.view, &MessageView::unseen_changed);
        s.model.append(numbered(61, 70));
        QCOMPARE(bar->value(), reading);
        QCOMPARE(s.view.unseen_count(), 10);
        // Ten rows arriving in one append give one signal, not ten.
        QCOMPARE(unseen.size(), 1);
        QVERIFY(button->isVisible());
        QVERIFY(s.view.viewport()->geometry().contains(button->geometry()));
        s.model.prepend(numbered(-9, 0));
        QCOMPARE(s.view.unseen_count(), 10);

        QTest::mouseClick(button, Qt::LeftButton);
        const int first_new = 70; // message 61, below the ten older ones
        QVERIFY(s.view.visual_rect(first_new).top() >= 0);
        QVERIFY(s.view.visual_rect(first_new).top() < 20);
        // Works out the expected count independently. A row is still unseen if its top, less the
        // margin above it, lies at or past the viewport's lower edge; a row that shows even partly
        // counts as seen. Each true comparison adds 1.
        int below = 0;
        for (int row = first_new; row < s.model.rowCount(); ++row) {
            below += s.view.visual_rect(row).top() - MessageItem::MARGIN_Y >=
                     s.view.viewport()->height();
        }
        QCOMPARE(s.view.unseen_count(), below);
        // Scrolled down by hand the rest count as seen.
        s.view.scroll_to_bottom();
        QCOMPARE(s.view.unseen_count(), 0);
        QVERIFY(!button->isVisible());
        // At the bottom the view follows and nothing waits.
        s.model.append(message(71));
        QVERIFY(s.view.at_bottom());
        QCOMPARE(s.view.unseen_count(), 0);
    }

    // The divider above the first unread message goes with its row, makes
    // room for itself, and leaves with an opening; showing it starts the
    // view there with the messages below it counted as new.
    void unread_divider() {
        Shown s;
        s.model.append(numbered(1, 60));
        // The gap between the two rows is measured before the divider exists, so the later check
        // sees only the room that the divider adds.
        const int gap = s.view.visual_rect(40).top() - s.view.visual_rect(39).bottom();
        // Takes a row, not a message id: row 40 holds message 41.
        s.view.set_unread_from(40);
        QCOMPARE(s.view.unread_from(), 40);
        QVERIFY(s.view.visual_rect(40).top() - s.view.visual_rect(39).bottom() > gap + 10);
        s.view.show_unread();
        // The row starts a little below the top edge, which leaves the divider above it in view.
        QVERIFY(s.view.visual_rect(40).top() > 0 && s.view.visual_rect(40).top() < 80);
        QVERIFY(!s.view.at_bottom());
        // Rows 40 to 59 are the 20 unread ones. Some are visible at once and so not counted, which
        // keeps the count below 20.
        QVERIFY(s.view.unseen_count() > 0 && s.view.unseen_count() < 20);
        s.model.prepend(numbered(-4, 0));
        // Five older messages, ids -4 to 0, move the divider from row 40 to row 45 with its
        // message.
        QCOMPARE(s.view.unread_from(), 45);
        s.model.clear();
        QCOMPARE(s.view.unread_from(), -1);
        QCOMPARE(s.view.unseen_count(), 0);
        // Too few to fill the view: it starts at the bottom.
        s.model.append(numbered(1, 30));
        // Only rows 28 and 29 follow the divider, too little to put it near the top. Both are in
        // view at the bottom, so nothing counts as unseen.
        s.view.set_unread_from(28);
        s.view.show_unread();
        QVERIFY(s.view.at_bottom());
        QCOMPARE(s.view.unseen_count(), 0);
    }

    void copying_a_message() {
        Shown s;
        s.model.append(QList<QJsonObject>{
            message(1),
            QJsonObject{{"id", 2}, {"sender", "operator"}, {"body", "&lt;b&gt;Hi&lt;/b&gt;"}}});
        s.view.setFocus();
        // Focus arrives through the window system and may take a moment; the copy key is sent only
        // once the view has it.
        QTRY_VERIFY(s.view.hasFocus());
        s.view.set_current_row(1);
        // Emptied first so that text left from earlier can't make the check pass.
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(&s.view, QKeySequence::Copy);
        // The body is stored with HTML entities, and the copy holds the characters a reader sees:
        // "&lt;b&gt;" becomes "<b>".
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<b>Hi</b>"));

        const QRect first = s.view.visual_rect(0);
        QContextMenuEvent menu_event(QContextMenuEvent::Mouse, first.center(),
                                     s.view.viewport()->mapToGlobal(first.center()));
        QApplication::sendEvent(s.view.viewport(), &menu_event);
        // The menu is looked up after the event returns, so the view has to open it without
        // blocking; a menu run with exec() would hold the test at the line above.
        auto* menu = s.view.findChild<QMenu*>("messageMenu");
        QVERIFY(menu);
        QAction* copy = menu->findChild<QAction*>("copyText");
        QVERIFY(copy);
        QCOMPARE(copy->text(), QStringLiteral("کپی متن"));
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("پیام شماره 1 برای بررسی"));
        // Row 1 was current before. Opening the menu on row 0 made that row current, and the
        // copied text came from it.
        QCOMPARE(s.view.current_row(), 0);
        menu->close();
    }

    // Keyboard focus walks the messages; assistive technology sees one
    // item per message, named by the model.
    void keyboard_and_accessibility() {
        Shown s;
        s.model.append(numbered(1, 5));
        s.view.scroll_to_bottom();
        s.view.setFocus();
        QTRY_VERIFY(s.view.hasFocus());
        // No row was set by the test, yet the last message is the current one. Two presses of Up
        // then lead from row 4 to row 2.
        QCOMPARE(s.view.current_row(), 4);
        QTest::keyClick(&s.view, Qt::Key_Up);
        QTest::keyClick(&s.view, Qt::Key_Up);
        QCOMPARE(s.view.current_row(), 2);
        QTest::keyClick(&s.view, Qt::Key_End);
        QCOMPARE(s.view.current_row(), 4);

        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&s.view);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 5);
        QAccessibleInterface* item = list->child(3);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(item->text(QAccessible::Name),
                 s.model.index(3).data(Qt::AccessibleTextRole).toString());
        QCOMPARE(list->indexOfChild(item), 3);
        // Compares interface pointers, so asking twice for the same message must give the same
        // object.
        QCOMPARE(list->focusChild(), list->child(4));
        QVERIFY(list->focusChild()->state().focused);
        // Rows shift when older ones arrive; the item follows its message.
        s.model.prepend(numbered(-1, 0));
        QCOMPARE(list->childCount(), 7);
        // The pointer obtained before the insertion is used again: two older rows move its message
        // from index 3 to 5, and the interface must stay valid and follow it.
        QCOMPARE(list->indexOfChild(item), 5);
    }

    void attachment_clicks_and_tooltips() {
        Shown s;
        // The recorder is shared by the whole test object, so the exact comparisons below need an
        // empty list.
        desktop_.opened.clear();
        s.model.append(QList<QJsonObject>{
            QJsonObject{{"id", 1},
                        {"sender", "visitor"},
                        {"attachment_url", "https://cdn.example/Receipt.pdf"},
                        {"attachment_name", "Receipt.pdf"},
                        {"attachment_size_label", "PDF • 248 KB"}},
            QJsonObject{
                {"id", 2}, {"sender", "operator"}, {"attachment_url", "javascript:alert(1)"}}});
        const QRect safe = s.view.visual_rect(0);
        // A point inside the row, 40 to the right and 30 down from its corner, where the
        // attachment is expected to be drawn. The same offset is used for the second message.
        const QPoint on_block = safe.topLeft() + QPoint(40, 30);
        QTest::mouseMove(s.view.viewport(), on_block);
        QCOMPARE(s.view.viewport()->cursor().shape(), Qt::PointingHandCursor);
        QHelpEvent help(QEvent::ToolTip, on_block, s.view.viewport()->mapToGlobal(on_block));
        QApplication::sendEvent(s.view.viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains("Receipt.pdf"));
        QVERIFY(QToolTip::text().contains(QStringLiteral("PDF • 248 KB")));
        QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, on_block);
        QCOMPARE(desktop_.opened, QList<QUrl>{QUrl("https://cdn.example/Receipt.pdf")});

        const QRect unsafe = s.view.visual_rect(1);
        QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, unsafe.topLeft() + QPoint(40, 30));
        // The javascript link was clicked at the matching spot and the list hasn't grown, so the
        // view didn't pass that URL on.
        QCOMPARE(desktop_.opened.size(), 1);
        // Keyboard: Return opens the focused message's file.
        s.view.setFocus();
        s.view.set_current_row(0);
        QTest::keyClick(&s.view, Qt::Key_Return);
        QCOMPARE(desktop_.opened.size(), 2);
    }
};

// Provides main() with a QApplication, which widgets need. The .moc file included after it holds
// the meta-object code for the Q_OBJECT classes declared in this source file; without it they
// would not link.
QTEST_MAIN(MessageViewTest)
#include "test_message_view.moc"
