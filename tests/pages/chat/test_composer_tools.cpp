// What the composer takes besides typing, against the scripted server:
// canned replies after "/", pasted and dropped files and pictures, and the
// assign menu's "assign to me" and "unassign".

#include "app/models/canned_reply_model.h"
#include "app/pages/chat/canned_reply_popup.h"
#include "chat_fixture.h"
#include "chat_tools_support.h"
#include "support/ink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QStandardPaths>
#include <QTextCursor>

using namespace chat_tools;

namespace {

// The order matters, as the tests address these by row: 1 is "/order", 2 is "/refund" and 3 is
// "/late". The last message is long on purpose for the check that every row is whole; its adjacent
// literals join into one string. A fifth entry would also need the counts of 4 below changed.
const QJsonArray CANNED{
    QJsonObject{{"shortcode", "/hi"},
                {"message", "سلام، چطور می‌توانم کمک کنم؟"}},
    QJsonObject{{"shortcode", "/order"}, {"message", "لطفاً شماره سفارش را ارسال کنید"}},
    QJsonObject{{"shortcode", "/refund"}, {"message", "Your refund is on its way."}},
    QJsonObject{
        {"shortcode", "/late"},
        {"message",
         "بابت تأخیر در ارسال سفارش پوزش می‌خواهیم؛ بسته "
         "شما "
         "امروز "
         "تحویل پست می‌شود و کد رهگیری پیامک خواهد شد."}}};

CannedReplyPopup* popup(ChatFixture& f) {
    return f.page->findChild<CannedReplyPopup*>("cannedPopup");
}

ComposerTextEdit* field(ChatFixture& f) {
    return f.page->findChild<ComposerTextEdit*>("messageInput");
}

// Lists the messages in the rows the popup holds now, after narrowing, which lets a test compare
// the whole result and not just its length.
QStringList popup_rows(ChatFixture& f) {
    QStringList out;
    for (int row = 0; row < popup(f)->model()->rowCount(); ++row) {
        out << popup(f)->replies().message(row);
    }
    return out;
}

// The folder where a pasted picture waits as a file during its upload. The test looks here to see
// that nothing is left behind.
QString temp_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/temp");
}

// A successful upload answer carrying an operator's message with an attachment. Queued answers get
// different ids, 20 and 21, so that two uploads stand for two separate messages.
QByteArray upload_reply(qint64 id) {
    return json_bytes({{"ok", true},
                       {"message", QJsonObject{{"id", id},
                                               {"sender", "operator"},
                                               {"attachment_url", "/uploads/k/f"},
                                               {"attachment_name", "f"}}}});
}

// The same conversation with a chosen assignee; 0 means that nobody is assigned.
QJsonObject record(qint64 assigned) {
    return {{"id", 7}, {"visitor_name", "Sara"}, {"assigned_user_id", assigned}};
}

// A conversation with CANNED, its composer's field focused.
ComposerTextEdit* open_with_canned(ChatFixture& f) {
    // Replies are scripted before open(), because opening is what sends the requests for messages
    // and canned replies.
    f.script_messages(messages_reply({}));
    f.server.script("canned", ScriptedReply::json(json_bytes({{"ok", true}, {"canned", CANNED}})));
    f.open();
    // Typing "/" before the replies are in would find nothing to list. A timeout gives nullptr,
    // which each caller checks with QVERIFY, a macro that cannot be used in a function returning a
    // value.
    if (!QTest::qWaitFor([&f] { return f.conversation->canned().size() == 4; })) {
        return nullptr;
    }
    field(f)->setFocus();
    return field(f);
}

QMenu* open_assign_menu(ChatFixture& f) {
    // The menu may open some time after the click, so it is polled for. On a timeout the pointer
    // is still null and the caller's QVERIFY reports it.
    f.page->findChild<QAbstractButton*>("assignButton")->click();
    QMenu* menu = nullptr;
    (void)QTest::qWaitFor([&] { return (menu = shown_menu(f.page.get(), "assignMenu")); });
    return menu;
}

} // namespace

// Each test builds its own ChatFixture, scripts the server's replies, opens a conversation and
// then acts on the real widgets with keys, clicks, clipboard data or drag events. Results are read
// from the composer's text, the timeline's row count and the requests the server recorded. Where
// nothing should happen, the event loop is run for a while first, so that an unwanted request
// would have time to show up.
class ComposerToolsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "/" at the start opens the replies; what follows narrows them by
    // shortcode or text; Down and Return put one in place of the typed
    // text, and nothing is sent.
    void slash_opens_the_canned_replies() {
        ChatFixture f;
        ComposerTextEdit* edit = open_with_canned(f);
        QVERIFY(edit);
        // The popup exists from the start and is only hidden, which is why popup() can be used
        // before anything is typed.
        QVERIFY(!popup(f)->isVisible());
        QTest::keyClicks(edit, "/");
        QTRY_VERIFY(popup(f)->isVisible());
        QCOMPARE(popup(f)->model()->rowCount(), 4);

        // Above the field, at its right (leading) edge, inside the page,
        // every row whole and drawn.
        const QRect list(popup(f)->mapTo(f.page.get(), QPoint(0, 0)), popup(f)->size());
        const QRect box(edit->mapTo(f.page.get(), QPoint(0, 0)), edit->size());
        QVERIFY(f.page->rect().contains(list));
        QVERIFY(list.bottom() < box.top());
        QCOMPARE(list.right(), box.right());
        // visualRect gives positions within the viewport, so the viewport itself is grabbed and no
        // mapping is needed. The ink check catches a row that has its place in the list but is
        // drawn empty.
        const QImage drawn = popup(f)->viewport()->grab().toImage();
        for (int row = 0; row < 4; ++row) {
            const QRect item = popup(f)->visualRect(popup(f)->model()->index(row, 0));
            QVERIFY2(popup(f)->viewport()->rect().contains(item), qPrintable(QString::number(row)));
            QVERIFY(!ink_span(drawn, item.intersected(drawn.rect()), 200).empty());
        }
        QVERIFY(!save_with_popup(*f.page, nullptr, "chat/canned_slash_popup").isEmpty());

        // Together with the slash already typed this is "/ord", which fits only the shortcode
        // "/order".
        QTest::keyClicks(edit, "ord");
        QCOMPARE(popup_rows(f), QStringList{"لطفاً شماره سفارش را ارسال کنید"});
        // This word occurs in no shortcode, only in the message of CANNED[3], so the match must
        // come from the text.
        f.composer()->set_text("/تأخیر");
        QCOMPARE(popup_rows(f), QStringList{CANNED[3].toObject().value("message").toString()});
        // Capitals find "/refund", so narrowing ignores case.
        f.composer()->set_text("/REF");
        QCOMPARE(popup_rows(f), QStringList{"Your refund is on its way."});
        // With no match left the popup hides; it does not stay open as an empty list.
        f.composer()->set_text("/zzz");
        QVERIFY(!popup(f)->isVisible());

        f.composer()->set_text("/");
        QTRY_VERIFY(popup(f)->isVisible());
        // Down, Down, Up goes from row 0 to 1, 2 and back to 1, so Return must insert the "/order"
        // message. This also shows that the first row is current when the list opens: with no
        // current row the same keys would end on row 0.
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Up);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(f.composer()->text(), "لطفاً شماره سفارش را ارسال کنید");
        QVERIFY(!popup(f)->isVisible());

        // A click puts one in too.
        f.composer()->set_text("/");
        QTRY_VERIFY(popup(f)->isVisible());
        // The click goes to the viewport, whose coordinates visualRect uses. Row 2 is "/refund".
        QTest::mouseClick(popup(f)->viewport(), Qt::LeftButton, {},
                          popup(f)->visualRect(popup(f)->model()->index(2, 0)).center());
        QCOMPARE(f.composer()->text(), "Your refund is on its way.");
        // A request would go out through the event loop, so 100 ms of it are run before the count
        // of 0 means anything.
        spin_event_loop(100);
        QCOMPARE(f.server.requests_for("send").size(), size_t(0));
    }

    // Esc closes the list and leaves the text; typing opens it again. A "/"
    // elsewhere than at the start, or a second line, opens nothing.
    void escape_and_where_a_slash_counts() {
        ChatFixture f;
        ComposerTextEdit* edit = open_with_canned(f);
        QVERIFY(edit);
        QTest::keyClicks(edit, "/o");
        QTRY_VERIFY(popup(f)->isVisible());
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!popup(f)->isVisible());
        QCOMPARE(f.composer()->text(), "/o");
        // The text is now "/or". The edit reopens the list that Esc had closed, already narrowed
        // to "/order".
        QTest::keyClicks(edit, "r");
        QVERIFY(popup(f)->isVisible());
        QCOMPARE(popup(f)->model()->rowCount(), 1);
        // Return with the list closed is a new line again.
        QTest::keyClick(edit, Qt::Key_Escape);
        // Return reaches the editor only because Esc closed the list first; with the list open it
        // would insert the reply. The new line then makes a second line, so this edit does not
        // reopen the popup.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(f.composer()->text(), "/or\n");
        QVERIFY(!popup(f)->isVisible());

        for (const char* text : {"a/", " /", "hello /hi"}) {
            // Each case starts from an empty field, otherwise the previous text would stand before
            // the slash and prove nothing about this one.
            f.composer()->set_text(QString());
            // Keys are sent one by one, so "hello /hi" also passes through the moment when its
            // slash has just been typed. The case " /" shows that a single leading space is enough
            // to keep the list closed.
            QTest::keyClicks(edit, text);
            QVERIFY2(!popup(f)->isVisible(), text);
        }
        // The cursor moved back before the "/" closes it.
        f.composer()->set_text("/hi");
        QVERIFY(popup(f)->isVisible());
        // textCursor() returns a copy. Moving it has no effect on the editor until setTextCursor
        // hands it back.
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(0);
        edit->setTextCursor(cursor);
        QVERIFY(!popup(f)->isVisible());
    }

    // A picture alone on the clipboard (a screenshot tool's copy) is
    // uploaded as a PNG from a temporary file that is gone afterwards; text,
    // even with a picture beside it, is pasted as plain text.
    void pasted_picture_and_text() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.server.script("upload", ScriptedReply::json(upload_reply(20)));
        f.open();
        // A plain opaque colour survives PNG exactly, since the format is lossless. That allows
        // the pixel comparison below without a tolerance.
        QImage picture(64, 40, QImage::Format_RGB32);
        picture.fill(QColor(220, 40, 40));
        // The clipboard takes ownership of the data, so it is never deleted here and the second
        // paste needs a new object.
        auto* mime = new QMimeData;
        mime->setImageData(picture);
        QGuiApplication::clipboard()->setMimeData(mime);
        field(f)->setFocus();
        QTest::keyClick(field(f), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(f.rows(), 1);
        // The upload has two parts: the conversation id first and the file second, hence parts[1]
        // for the picture.
        const std::vector<RecordedPart> parts = f.server.requests_for("upload").at(0).multipart();
        QCOMPARE(parts.size(), size_t(2));
        QCOMPARE(parts[1].content_type, "image/png");
        QVERIFY(parts[1].file_name.endsWith(".png"));
        QImage sent;
        QVERIFY(sent.loadFromData(parts[1].data, "PNG"));
        QCOMPARE(sent.size(), picture.size());
        QCOMPARE(sent.pixelColor(10, 10), QColor(220, 40, 40));
        QCOMPARE(f.composer()->text(), QString());
        // Polled because the temporary file may be removed a little after the new row appears.
        QTRY_VERIFY(QDir(temp_folder()).entryList(QDir::Files).isEmpty());
        // The first upload must be over before the next paste, so that the final count of one
        // request speaks for the second paste alone.
        QTRY_VERIFY(f.page->findChild<QAbstractButton*>("attachButton")->isEnabled());

        // Now the clipboard offers a picture, text and HTML together. The text wins, and it
        // arrives without the tags of the HTML form.
        mime = new QMimeData;
        mime->setImageData(picture);
        mime->setText("copied with its picture");
        mime->setHtml("<b>copied</b> with its picture <img src='x.png'>");
        QGuiApplication::clipboard()->setMimeData(mime);
        QTest::keyClick(field(f), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.composer()->text(), "copied with its picture");
        spin_event_loop(100);
        QCOMPARE(f.server.requests_for("upload").size(), size_t(1));
    }

    // Copied files are uploaded one after another through the size check: a
    // file over the limit is left out with the usual warning.
    void pasted_files_go_one_after_another() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        ScriptedReply first = ScriptedReply::json(upload_reply(20));
        // The delay keeps the first upload running while the rest of the list is worked through,
        // so the files really have to queue.
        first.delay_ms = 200;
        f.server.script("upload", std::vector{first, ScriptedReply::json(upload_reply(21))});
        f.open();
        const QString a = make_file(f, "a.txt", 10);
        // One byte over the limit, the smallest size that must be refused.
        const QString big = make_file(f, "big.pdf", f.config.max_upload_bytes + 1);
        const QString b = make_file(f, "b.pdf", 20);
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(big), QUrl::fromLocalFile(b)});
        // The paths are offered as text as well. The files must take precedence, which the empty
        // composer at the end confirms.
        mime->setText(a + "\n" + big + "\n" + b);
        QGuiApplication::clipboard()->setMimeData(mime);
        field(f)->paste();
        QTRY_VERIFY(shown_box(f.page.get()));
        // The box's title and text come back joined by "|". The files after the refused one are
        // still sent once the box is answered.
        QCOMPARE(answer_box(f.page.get()), "پیوست|حداکثر حجم فایل ۵ مگابایت است.");
        QTRY_COMPARE(f.server.requests_for("upload").size(), size_t(2));
        QTRY_COMPARE(f.rows(), 2);
        // The order on the wire is the order of the list with the refused file left out: a.txt,
        // then b.pdf.
        QCOMPARE(f.server.requests_for("upload").at(0).multipart().at(1).file_name, "a.txt");
        QCOMPARE(f.server.requests_for("upload").at(1).multipart().at(1).file_name, "b.pdf");
        QCOMPARE(f.composer()->text(), QString());

        // A copied web address is text.
        mime = new QMimeData;
        // This URL does not point to a local file, so there is nothing to upload and the address
        // is pasted as text.
        mime->setUrls({QUrl("https://shop.example/a.png")});
        mime->setText("https://shop.example/a.png");
        QGuiApplication::clipboard()->setMimeData(mime);
        field(f)->paste();
        QCOMPARE(f.composer()->text(), "https://shop.example/a.png");
    }

    // Files dropped on the timeline are uploaded; waiting ones never go to
    // a conversation opened after the drop.
    void dropped_on_the_conversation() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        ScriptedReply slow = ScriptedReply::json(upload_reply(20));
        // While this reply is held back for 300 ms the second file is still waiting, which gives
        // the test time to switch conversations.
        slow.delay_ms = 300;
        f.server.script("upload", slow);
        f.open();
        // A drag event does not own its data, so the object on the stack has to outlive both
        // events. sendEvent delivers them before it returns.
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(make_file(f, "one.txt", 5)),
                       QUrl::fromLocalFile(make_file(f, "two.txt", 5))});
        const QPoint at = f.timeline()->mapTo(f.page.get(), f.timeline()->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.page.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.page.get(), &drop);
        QVERIFY(drop.isAccepted());
        // The switch must come after the first upload has started; otherwise the test would not
        // show a queue with one file gone and one waiting.
        QTRY_COMPARE(f.server.requests_for("upload").size(), size_t(1));
        f.open({{"id", 8}});
        // Half a second outlasts the 300 ms reply, so the second file would have been sent by now
        // if it were going to be.
        spin_event_loop(500);
        QCOMPARE(f.server.requests_for("upload").size(), size_t(1));
        // The first part is the conversation id: the upload belongs to 7, where the files were
        // dropped, and not to 8.
        QCOMPARE(f.server.requests_for("upload").at(0).multipart().at(0).data, "7");

        // A drag that carries only text is not accepted by the page.
        QMimeData text;
        text.setText("just words");
        QDragEnterEvent words(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.page.get(), &words);
        QVERIFY(!words.isAccepted());
    }

    // "Assign to me" leads the menu (greyed when the operator is the
    // assignee already); "unassign" follows while someone is assigned and
    // asks the server for user 0.
    void assign_to_me_and_unassign() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        // The spaces around the name must not reach the menu. The four spaces in front of the
        // entry below are the column for the assignee's mark, not part of the name.
        f.conversation->set_operator(4, " Nima Rostami ");
        f.server.script(
            "assign",
            std::vector{
                ScriptedReply::json(
                    R"({"ok":true,"assigned_user_id":4,"assigned_name":"Nima Rostami"})"),
                ScriptedReply::json(R"({"ok":true,"assigned_user_id":0,"assigned_name":null})")});
        f.open(record(0));
        // A click before the members are in would have to wait for them, so the menu is opened
        // only afterwards.
        QTRY_VERIFY(f.conversation->members_loaded_once());
        QMenu* menu = open_assign_menu(f);
        QVERIFY(menu);
        // With nobody assigned there is no "unassign", and the separator directly follows the
        // first entry.
        QCOMPARE(entries(menu), (QStringList{"اختصاص به من", "-", "    Nima Rostami"}));
        QVERIFY(choose(menu, "اختصاص به من"));
        QTRY_COMPARE(f.conversation->record().value("assigned_user_id").toInteger(), 4);
        QCOMPARE(f.server.requests_for("assign").at(0).form_value("user_id"), "4");
        auto* assignee = f.page->findChild<QLabel*>("assigneeLabel");
        QCOMPARE(shown_text(assignee->text()), "مسئول: Nima Rostami");
        // The button is disabled while the assignment runs, and a click on a disabled button does
        // nothing, so it has to be back before the menu is opened again.
        QTRY_VERIFY(f.page->findChild<QAbstractButton*>("assignButton")->isEnabled());

        menu = open_assign_menu(f);
        QVERIFY(menu);
        QCOMPARE(entries(menu), (QStringList{"اختصاص به من", "لغو تخصیص", "-", "●  Nima Rostami"}));
        // The operator is now the assignee, so the first entry stays in its place but cannot be
        // chosen.
        QVERIFY(!entry(menu, "اختصاص به من")->isEnabled());
        QVERIFY(!save_with_popup(*f.page, menu, "chat/menu_assign_to_me").isEmpty());
        QVERIFY(choose(menu, "لغو تخصیص"));
        QTRY_COMPARE(f.conversation->record().value("assigned_user_id").toInteger(), 0);
        // Unassigning uses the same request as assigning, with user 0 in place of a member's id.
        QCOMPARE(f.server.requests_for("assign").at(1).form_value("user_id"), "0");
        QCOMPARE(shown_text(assignee->text()), "مسئول: تخصیص‌داده‌نشده");
    }
};

QTEST_MAIN(ComposerToolsTest)
#include "test_composer_tools.moc"
