/*
 * Drives a real MessageComposer widget through clicks, key presses and direct calls, and checks
 * the signals it emits and the state of its child widgets. Test functions build their own Shown,
 * which shows a composer and records its send and audio requests from the start, so no text, mode
 * or count carries over between them. Children are reached by object name, so those names are part
 * of what is tested. Heights, the recording clock and the picker's deletion change through the
 * event loop and are therefore polled with QTRY macros, while signals and text are compared at
 * once.
 */
#include "app/pages/chat/composer_text_edit.h"
#include "app/pages/chat/emoji_picker.h"
#include "app/pages/chat/message_composer.h"
#include "support/page_look.h"
#include "support/screenshots.h"
#include "support/shown_text.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

namespace {

// Member order matters: the spies take the address of `composer`, so it has to be declared before
// them. It is then constructed first and destroyed last.
struct Shown {
    MessageComposer composer;
    ComposerTextEdit* edit = nullptr;
    QSignalSpy sends{&composer, &MessageComposer::send_requested};
    QSignalSpy audio{&composer, &MessageComposer::audio_requested};

    // `edit` is found by object name and stays null when no ComposerTextEdit called "messageInput"
    // exists; the tests use it without a check.
    Shown() {
        composer.resize(700, 160);
        composer.show();
        edit = composer.findChild<ComposerTextEdit*>("messageInput");
    }
    // Needs both the object name and the widget type to match, and gives null otherwise, so
    // renaming a child in the composer breaks the callers here.
    template <typename T> T* child(const char* name) const { return composer.findChild<T*>(name); }
};

// Pixels with a strong colour: an emoji's, not grey text.
int coloured_pixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Both values run from 0 to 255. Pure red has saturation 255 and value 255 and counts;
            // any grey has saturation 0 and does not, however bright, and a very dark colour fails
            // on its value.
            count += pixel.hsvSaturation() > 120 && pixel.value() > 120 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class MessageComposerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { use_application_look(); }

    // Qt Test runs keys() once for every row of this table. The rows show that Control alone
    // decides: Shift or the keypad flag changes nothing, with or without it.
    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("sends");
        // The enums are cast because a streamed value must have exactly the column's type, here
        // int; keys() casts them back.
        QTest::newRow("Return is a new line")
            << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
        QTest::newRow("keypad Enter is a new line")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
        QTest::newRow("Shift+Return is a new line")
            << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << true;
        QTest::newRow("Ctrl+Shift+Return")
            << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, sends);
        Shown s;
        // Two blanks on either side make it visible that the signal carries the trimmed text while
        // the field keeps what was typed.
        s.composer.set_text(QStringLiteral("  salam  "));
        QTest::keyClick(s.edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(s.sends.size(), sends ? 1 : 0);
        if (sends) {
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            QCOMPARE(s.sends.first(), (QVariantList{"salam", "reply"}));
            // Sending leaves the field as it is; emptying it is a separate call,
            // clear_after_send(), so the text is still there if a send fails.
            QCOMPARE(s.edit->toPlainText(), QStringLiteral("  salam  "));
        } else {
            // toRawText() keeps the separator characters that toPlainText() would turn into "\n".
            // Either one passes, as a new line may be a new paragraph or a break within one.
            const QString text = s.edit->document()->toRawText();
            QVERIFY(text.contains(QChar::ParagraphSeparator) ||
                    text.contains(QChar::LineSeparator));
        }
    }

    void blank_text_sends_nothing() {
        Shown s;
        // Blanks, a tab and line breaks trim to nothing, and both ways of sending, the button and
        // the shortcut, have to hold back.
        s.composer.set_text(QStringLiteral(" \n\t \n"));
        QTest::mouseClick(s.child<QToolButton>("sendButton"), Qt::LeftButton);
        QTest::keyClick(s.edit, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(s.sends.size(), 0);
    }

    void pasted_rich_text_arrives_plain() {
        Shown s;
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        auto* mime = new QMimeData;
        mime->setHtml(QStringLiteral("<b>bold</b> <img src='x.png'> <a href='https://x'>link</a>"));
        QGuiApplication::clipboard()->setMimeData(mime);
        s.edit->paste();
        // simplified() folds the blanks around the dropped image into one. A placeholder character
        // left for the image is no blank and would still fail the comparison.
        QCOMPARE(s.edit->toPlainText().simplified(), QStringLiteral("bold link"));
        // The first fragment starts with the word that was bold, so its format shows whether
        // styling came along with the text.
        const QTextCharFormat format =
            s.edit->document()->firstBlock().begin().fragment().charFormat();
        QVERIFY(format.fontWeight() <= QFont::Normal);
        QVERIFY(!format.isAnchor());
        // An image leaves no file name in the plain text; only the HTML form would reveal that a
        // reference to it was kept.
        QVERIFY(!s.edit->toHtml().contains("x.png"));
    }

    void note_mode() {
        Shown s;
        auto* bar = s.child<QFrame>("noteBar");
        QVERIFY(!bar->isVisible());
        QCOMPARE(s.edit->placeholder(), QStringLiteral("پیام خود را وارد کنید..."));
        s.composer.set_message_type(QStringLiteral("note"));
        QVERIFY(bar->isVisible());
        QCOMPARE(s.edit->placeholder(), QStringLiteral("یادداشت داخلی را بنویسید…"));
        // Where the platform gives no window the focus, hasFocus() cannot become true, so the
        // check counts only when some window of the application has it.
        QVERIFY(s.edit->hasFocus() || !QApplication::focusWindow());
        s.composer.set_text(QStringLiteral("پرداخت ناموفق"));
        QTest::keyClick(s.edit, Qt::Key_Return, Qt::ControlModifier);
        // The signal's arguments are the text and then the message type, so index 1 is the type.
        QCOMPARE(s.sends.last().at(1).toString(), QStringLiteral("note"));
        QTest::mouseClick(s.child<QPushButton>("noteCancel"), Qt::LeftButton);
        QCOMPARE(s.composer.message_type(), QStringLiteral("reply"));
        QVERIFY(!bar->isVisible());
        // The type is matched by its exact spelling: "NOTE" is not taken for "note", and the
        // composer stays on "reply".
        s.composer.set_message_type(QStringLiteral("NOTE"));
        QCOMPARE(s.composer.message_type(), QStringLiteral("reply"));
        // Note mode is entered again first, because from "reply" the check after
        // clear_after_send() would pass even if the type were left alone.
        s.composer.set_message_type(QStringLiteral("note"));
        s.composer.clear_after_send();
        QCOMPARE(s.composer.message_type(), QStringLiteral("reply"));
        QVERIFY(s.edit->toPlainText().isEmpty());
    }

    void busy_and_recording() {
        Shown s;
        auto* send = s.child<QToolButton>("sendButton");
        auto* mic = s.child<QToolButton>("micButton");
        auto* attach = s.child<QToolButton>("attachButton");
        auto* emoji = s.child<QToolButton>("emojiButton");
        auto* cancel = s.child<QPushButton>("noteCancel");
        // Busy locks what would change or send the message, yet the emoji button and the note's
        // cancel button stay usable.
        s.composer.set_busy(true);
        QVERIFY(!send->isEnabled() && !s.edit->isEnabled() && !attach->isEnabled() &&
                !mic->isEnabled());
        QVERIFY(emoji->isEnabled() && cancel->isEnabled());
        s.composer.set_busy(false);

        s.composer.start_recording();
        auto* bar = s.child<QFrame>("recordingBar");
        QVERIFY(bar->isVisible());
        QCOMPARE(s.child<QLabel>("recordTime")->text(), QStringLiteral("00:00"));
        QCOMPARE(send->toolTip(), QStringLiteral("ارسال پیام صوتی"));
        // A recording can always be stopped, also while the composer is busy.
        s.composer.set_busy(true);
        QVERIFY(mic->isEnabled());
        QVERIFY(!send->isEnabled());
        s.composer.set_busy(false);
        s.composer.set_text(QStringLiteral("text"));
        // With text typed and a recording running, the send button asks for the audio and not for
        // the text: one audio request, no send request.
        QTest::mouseClick(send, Qt::LeftButton);
        QCOMPARE(s.audio.size(), 1);
        QCOMPARE(s.sends.size(), 0);
        // The click only asks: the composer goes on recording, and its clock still runs from 00:00
        // to 00:01 afterwards.
        QTRY_COMPARE_WITH_TIMEOUT(s.child<QLabel>("recordTime")->text(), QStringLiteral("00:01"),
                                  3000);
        // A second start during a recording must not set the clock back, so at least the one
        // second already counted remains.
        s.composer.start_recording();
        QVERIFY(s.composer.record_seconds() >= 1);

        s.composer.stop_recording();
        QVERIFY(!bar->isVisible());
        // The shortcut as the other header actions name theirs.
        QCOMPARE(shown_tooltip(*send), shown(QStringLiteral("ارسال (Ctrl+Return)")));
        QCOMPARE(mic->toolTip(), QStringLiteral("ضبط پیام صوتی"));
        // With the recording stopped, the same button sends text again: the "text" typed earlier
        // goes out as the first send request.
        QTest::mouseClick(send, Qt::LeftButton);
        QCOMPARE(s.sends.size(), 1);
    }

    // The field grows with its text from 52 up to 130 px.
    void grows_with_its_text() {
        Shown s;
        QTRY_COMPARE(s.edit->height(), 52);
        s.composer.set_text(QStringLiteral("یک\nدو\nسه"));
        QTRY_VERIFY(s.edit->height() > 52);
        QVERIFY(s.edit->height() < 130);
        // Twenty line breaks make 21 lines, more than fit, so the height stops at the upper limit.
        s.composer.set_text(QStringLiteral("line\n").repeated(20));
        QTRY_COMPARE(s.edit->height(), 130);
        s.composer.clear_after_send();
        QTRY_COMPARE(s.edit->height(), 52);
    }

    void direction() {
        Shown s;
        s.composer.set_text(QStringLiteral("سلام"));
        QCOMPARE(s.edit->layoutDirection(), Qt::RightToLeft);
        s.composer.set_text(QStringLiteral("Hello"));
        QCOMPARE(s.edit->layoutDirection(), Qt::LeftToRight);
        // set_text() leaves the cursor behind the last character, position 5 for "Hello", so
        // typing goes on at the end.
        QCOMPARE(s.edit->textCursor().position(), 5);
        QCOMPARE(s.edit->accessibleName(), QStringLiteral("متن پیام"));
    }

    // The emoji button opens a grid of common emoji in colour above it: a
    // click or Return puts one in at the cursor and closes the grid, Esc
    // closes it with nothing put in.
    void emoji_picker() {
        Shown s;
        // Leaves room on the screen above the composer, where the picker has to open.
        s.composer.move(200, 300);
        s.composer.set_text(QStringLiteral("سلام  خوبید؟"));
        QTextCursor cursor = s.edit->textCursor();
        // Position 5 lies after the four letters and the first of the two blanks, so the emoji
        // ends up with one blank on each side.
        cursor.setPosition(5);
        s.edit->setTextCursor(cursor);
        // Clicks the button and returns the visible picker, or null when none opened. The QPointer
        // turns null by itself once the picker is deleted, which the callers wait for.
        auto open_picker = [&] {
            QTest::mouseClick(s.child<QToolButton>("emojiButton"), Qt::LeftButton);
            // One closed before is gone once the events have run.
            for (EmojiPicker* picker : s.composer.findChildren<EmojiPicker*>("emojiPicker")) {
                if (picker->isVisible()) {
                    return QPointer<EmojiPicker>(picker);
                }
            }
            return QPointer<EmojiPicker>();
        };
        QPointer<EmojiPicker> picker = open_picker();
        QVERIFY(picker);
        QCOMPARE(picker->model()->rowCount(), EmojiPicker::common_emoji().size());
        // Above the button, every cell inside the grid: nothing cut off.
        const QRect button(s.child<QToolButton>("emojiButton")->mapToGlobal(QPoint(0, 0)),
                           s.child<QToolButton>("emojiButton")->size());
        // frameGeometry() of a window is in screen coordinates, which is why the button's corner
        // was mapped to global ones before comparing.
        QVERIFY(picker->frameGeometry().bottom() < button.top());
        const QRect cells = picker->viewport()->rect();
        for (int row = 0; row < picker->model()->rowCount(); ++row) {
            QVERIFY2(cells.contains(picker->visualRect(picker->model()->index(row, 0))),
                     qPrintable(QString::number(row)));
        }
        // Drawn in colour.
        const int coloured = coloured_pixels(picker->grab().toImage());
        QVERIFY2(coloured > 500, qPrintable(QString::number(coloured)));
        QVERIFY(!save_screenshot(*picker, QStringLiteral("chat/emoji_picker")).isEmpty());

        const int thumbs = int(EmojiPicker::common_emoji().indexOf(QStringLiteral("👍")));
        // Item views take their mouse events on the viewport, and visualRect() is in its
        // coordinates too.
        QTest::mouseClick(picker->viewport(), Qt::LeftButton, {},
                          picker->visualRect(picker->model()->index(thumbs, 0)).center());
        QTRY_VERIFY(picker.isNull());
        QCOMPARE(s.edit->toPlainText(), QStringLiteral("سلام 👍 خوبید؟"));
        QVERIFY(s.sends.isEmpty());
        // The field shows it in colour too.
        QVERIFY(coloured_pixels(s.edit->viewport()->grab().toImage()) > 20);

        // The first picker has been deleted, so this is a new one; Escape must leave the text from
        // the first round unchanged.
        picker = open_picker();
        QVERIFY(picker);
        QTest::keyClick(picker, Qt::Key_Escape);
        QTRY_VERIFY(picker.isNull());
        QCOMPARE(s.edit->toPlainText(), QStringLiteral("سلام 👍 خوبید؟"));

        s.composer.set_text(QString());
        picker = open_picker();
        QVERIFY(picker);
        // No arrow key comes before, so Return takes the first emoji: the picker has to open with
        // that cell current.
        QTest::keyClick(picker, Qt::Key_Return);
        QTRY_VERIFY(picker.isNull());
        QCOMPARE(s.edit->toPlainText(), EmojiPicker::common_emoji().first());
    }
};

QTEST_MAIN(MessageComposerTest)
#include "test_message_composer.moc"
