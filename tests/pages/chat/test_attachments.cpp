// Files from the composer's attach button, against the scripted server: the
// chooser, the size check, the multipart upload and what its reply adds (a
// picture shown from its own file), and the local records of demo mode.

#include "app/pages/chat/message_composer.h"
#include "app/widgets/common/picture_loader.h"
#include "app/widgets/messages/attachment_widget.h"
#include "chat_fixture.h"
#include "chat_tools_support.h"
#include "support/ink.h"
#include "support/pictures.h"
#include "support/stdout_capture.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QSignalSpy>
#include <QUrl>

using namespace chat_tools;

namespace {

// Clicks the attach button and waits until the chooser is on screen. If the wait runs out, the
// last lookup is still returned: null when no such dialog exists, which callers test for.
QFileDialog* open_chooser(ChatFixture& f) {
    f.page->findChild<QAbstractButton*>("attachButton")->click();
    QFileDialog* dialog = nullptr;
    (void)QTest::qWaitFor([&] {
        // Looked up afresh on each pass, so it does not matter whether the dialog exists by the
        // time click() returns.
        dialog = f.page->findChild<QFileDialog*>("fileChooser");
        return dialog != nullptr && dialog->isVisible();
    });
    return dialog;
}

// Picks `path` in the chooser as the operator would.
bool choose_file(ChatFixture& f, const QString& path) {
    QFileDialog* dialog = open_chooser(f);
    if (dialog == nullptr) {
        return false;
    }
    dialog->selectFile(path);
    // QFileDialog overrides accept() as protected while QDialog has it public, so the cast is what
    // makes the call compile. The method is virtual, so the file dialog's own version still runs
    // and takes up the selection made just before.
    static_cast<QDialog*>(dialog)->accept(); // as its Open button does
    // True means only that the chooser was accepted. The upload goes on in the event loop, so
    // callers have to wait for its effect.
    return true;
}

// The server's answer to an upload: the stored message plus a fixed conversation 7. That
// conversation part is bait for upload_limit, with visitor details that must not be printed and a
// status "closed" that must not be taken over.
QJsonObject uploaded_reply(qint64 id, const QString& name, const QString& kind) {
    return {{"ok", true},
            {"message", QJsonObject{{"id", id},
                                    {"sender", "operator"},
                                    {"body", ""},
                                    {"attachment_url", "/uploads/k/" + name},
                                    {"attachment_name", name},
                                    {"attachment_kind", kind},
                                    {"attachment_size_label", "5 MB"}}},
            {"conversation", QJsonObject{{"id", 7},
                                         {"status", "closed"},
                                         {"visitor_id", 30},
                                         {"visitor_name", "Leila Karimi"},
                                         {"visitor_phone", "+98 912 604 3318"},
                                         {"visitor_email", "leila@example.test"},
                                         {"visitor_avatar", "/avatars/leila.png"},
                                         {"last_body", "my order number is 5521"}}}};
}

} // namespace

// Each test builds its own ChatFixture, so no script or timeline carries over to the next. Qt Test
// runs a slot once per row of the slot that has the same name with _data added.
class AttachmentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks the chooser's texts and mode, then that cancelling it sends nothing and leaves the
    // attach button usable.
    void chooser_title_and_filter() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.open();
        QFileDialog* dialog = open_chooser(f);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), "انتخاب فایل پیوست");
        QCOMPARE(dialog->nameFilters(),
                 (QStringList{"Supported files (*.png *.jpg *.jpeg *.webp *.gif *.pdf *.mp4 *.webm "
                              "*.mov *.mp3 *.ogg *.wav *.m4a *.txt)",
                              "All files (*)"}));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        dialog->reject();
        // A count of zero proves something only after a stray upload has had time to start, hence
        // the 100 ms of event loop.
        spin_event_loop(100);
        QCOMPARE(f.server.requests_for("upload").size(), size_t(0));
        QVERIFY(f.page->findChild<QAbstractButton*>("attachButton")->isEnabled());
    }

    // The limit itself is allowed; one byte more is stopped at the chooser.
    void upload_limit_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sent");
        // 5 * 1024 * 1024 = 5242880, so the limit counts in units of 1024 and the next byte,
        // 5242881, is already too much.
        QTest::newRow("exactly 5 MiB") << qint64(5242880) << true;
        QTest::newRow("one byte more") << qint64(5242881) << false;
    }
    void upload_limit() {
        QFETCH(qint64, size);
        QFETCH(bool, sent);
        ChatFixture f;
        f.script_messages(messages_reply({10}));
        // Scripted for both rows. In the refused row this reply must stay unused, which the
        // request count checks.
        f.server.script("upload",
                        ScriptedReply::json(json_bytes(uploaded_reply(11, "big.pdf", "pdf"))));
        f.open();
        const QString path = make_file(f, "big.pdf", size);
        // Has to exist before the file is chosen, because the upload's reply is printed while the
        // test waits for the new row.
        StdoutCapture out;
        QVERIFY(choose_file(f, path));
        if (sent) {
            // Row 0 is message 10 from the first load and row 1 the uploaded one. Once it shows,
            // the request has been recorded and can be read.
            QTRY_COMPARE(f.rows(), 2);
            const RecordedRequest r = f.server.requests_for("upload").at(0);
            const std::vector<RecordedPart> parts = r.multipart();
            QCOMPARE(parts.size(), size_t(2));
            QCOMPARE(parts[0].name, "conversation_id");
            QCOMPARE(parts[0].data, "7");
            QCOMPARE(parts[1].name, "file");
            QCOMPARE(parts[1].file_name, "big.pdf");
            QCOMPARE(parts[1].content_type, "application/pdf");
            QCOMPARE(parts[1].data.size(), size);
            QCOMPARE(f.model()->record(1).value("attachment_name").toString(), "big.pdf");
            // The upload's own reply moves the newest known id from 10 to 11, without a poll.
            QCOMPARE(f.conversation->last_id(), 11);
            // The reply is printed without what identifies the visitor.
            const QString head = "[Audio] Upload response: ";
            const QString printed = out.text();
            QVERIFY2(printed.contains(head), qPrintable(printed));
            // Takes what follows the prefix up to the line's end, so later output cannot disturb
            // the JSON parse below.
            const QString line =
                printed.mid(printed.indexOf(head) + head.size()).section('\n', 0, 0);
            const QJsonObject logged = QJsonDocument::fromJson(line.toUtf8()).object();
            QCOMPARE(logged.value("message").toObject().value("attachment_name").toString(),
                     "big.pdf");
            // Both ids survive in the print, which shows that fields are removed one by one and
            // not the whole conversation.
            const QJsonObject conversation = logged.value("conversation").toObject();
            QCOMPARE(conversation.value("id").toInt(), 7);
            QCOMPARE(conversation.value("visitor_id").toInt(), 30);
            // One fragment each for the name, the phone, the e-mail, the avatar and the last
            // message's text. The search runs over the raw line, so a detail would be found under
            // whatever key it was printed.
            for (const char* personal : {"Leila", "+98 912", "leila@", "leila.png", "5521"}) {
                QVERIFY2(!line.contains(QLatin1String(personal)), qPrintable(line));
            }
            // An upload leaves the conversation's status alone.
            QCOMPARE(f.conversation->record().value("status").toString(), QString());
            QVERIFY(shown_box(f.page.get()) == nullptr);
        } else {
            QTRY_VERIFY(shown_box(f.page.get()));
            QCOMPARE(answer_box(f.page.get()), "پیوست|حداکثر حجم فایل ۵ مگابایت است.");
            spin_event_loop(100);
            // The refusal comes before any request, so the server sees nothing and the timeline
            // keeps its single row.
            QCOMPARE(f.server.requests_for("upload").size(), size_t(0));
            QCOMPARE(f.rows(), 1);
        }
        QTRY_VERIFY(f.page->findChild<QAbstractButton*>("attachButton")->isEnabled());
    }

    // An uploaded picture shows at once from the operator's own file: the
    // site's copy is not fetched.
    void an_uploaded_picture_shows_from_its_file() {
        ChatFixture f;
        f.script_messages(messages_reply({10}));
        f.server.script("upload",
                        ScriptedReply::json(json_bytes(uploaded_reply(11, "shot.png", "image"))));
        f.open();
        const QString path = f.env.path("shot.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One flat colour makes the picture countable in the grab further down.
        file.write(solid_png(QColor(200, 0, 120), {600, 320}));
        file.close();
        QVERIFY(choose_file(f, path));
        QTRY_COMPARE(f.rows(), 2);
        MessageView* timeline = f.timeline();
        // Row 1 must lie inside the viewport, or it would be missing from the grab.
        timeline->scroll_to_bottom();
        // The loader is asked with a size in device pixels, so the layout size is scaled first. At
        // a ratio of 2 the unscaled size would be a different request.
        const QSize shown = AttachmentWidget::picture_size() * timeline->devicePixelRatio();
        // Painting is checked only once the loader holds the picture under the file's address and
        // at this size.
        QTRY_VERIFY(
            !PictureLoader::instance()->cached(PictureLoader::file_address(path), shown).isNull());
        timeline->viewport()->repaint();
        const QImage drawn = timeline->viewport()->grab().toImage();
        const QSize frame = AttachmentWidget::picture_size();
        // More than nine tenths of the frame's area must have the picture's colour, so a thin
        // strip or a placeholder in another colour does not pass.
        QVERIFY(colour_pixels(drawn, QColor(200, 0, 120), timeline->visual_rect(1)) >
                frame.width() * frame.height() * 9 / 10);
        // The reply's attachment_url starts with /uploads/, so a fetch of the site's copy would
        // show among these requests.
        for (const RecordedRequest& r : f.server.requests()) {
            QVERIFY2(!r.path.startsWith("/uploads/"), qPrintable(r.path));
        }
    }

    // The composer waits for the upload; a failure shows the box and gives
    // the composer back with the typed text.
    void busy_while_uploading_and_failures() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        ScriptedReply refused =
            ScriptedReply::json(R"({"ok":false,"error":"نوع فایل مجاز نیست"})", 415);
        // The delay keeps the upload under way long enough to see both buttons disabled.
        refused.delay_ms = 300;
        f.server.script("upload", refused);
        f.open();
        f.composer()->set_text("still here");
        QVERIFY(choose_file(f, make_file(f, "notes.txt", 10)));
        auto* attach = f.page->findChild<QAbstractButton*>("attachButton");
        auto* send = f.page->findChild<QAbstractButton*>("sendButton");
        QTRY_VERIFY(!attach->isEnabled());
        QVERIFY(!send->isEnabled());
        QTRY_VERIFY(shown_box(f.page.get()));
        QCOMPARE(answer_box(f.page.get()), "ورزانو|نوع فایل مجاز نیست");
        // Checked without waiting: the buttons must already be back when the box is up.
        QVERIFY(attach->isEnabled());
        QVERIFY(send->isEnabled());
        QCOMPARE(f.composer()->text(), "still here");
        QCOMPARE(f.rows(), 0);
    }

    // The reply of an upload started in another opening is not shown here;
    // the composer comes back all the same.
    void a_late_reply_stays_out_of_the_next_conversation() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        ScriptedReply slow = ScriptedReply::json(json_bytes(uploaded_reply(50, "a.png", "image")));
        // Leaves time to open conversation 8 before the answer for conversation 7 arrives.
        slow.delay_ms = 400;
        f.server.script("upload", slow);
        f.open();
        QVERIFY(choose_file(f, make_file(f, "a.png", 100)));
        // The upload has to reach the server before the switch, otherwise the reply would not
        // belong to the earlier opening.
        QTRY_COMPARE(f.server.requests_for("upload").size(), size_t(1));
        f.open({{"id", 8}});
        QTRY_VERIFY(f.page->findChild<QAbstractButton*>("attachButton")->isEnabled());
        // The button is back, so the upload is over; the extra 50 ms would let a wrongly added row
        // appear.
        spin_event_loop(50);
        QCOMPARE(f.rows(), 0);
        // Still 0 and not 50. Taking the reply's id would make the next poll ask after 50 and pass
        // over this conversation's earlier messages.
        QCOMPARE(f.conversation->last_id(), 0);
    }

    void demo_records_by_extension_data() {
        // In demo mode the kind follows from the extension alone, whatever its case: "voice.M4A"
        // gives audio and "Receipt.PDF" gives pdf. An mp4 and a name without an extension both end
        // as "file".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("video is a plain file") << "clip.mp4"
                                               << "file";
        QTest::newRow("voice") << "voice.M4A"
                               << "audio";
        QTest::newRow("opus") << "note.opus"
                              << "audio";
        QTest::newRow("pdf") << "Receipt.PDF"
                             << "pdf";
        QTest::newRow("picture") << "photo.webp"
                                 << "image";
        QTest::newRow("no extension") << "README"
                                      << "file";
    }
    void demo_records_by_extension() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        ChatFixture f(true);
        f.open({{"id", 24}});
        QTRY_COMPARE(f.rows(), 9);
        const QString path = make_file(f, name, 2048);
        QVERIFY(choose_file(f, path));
        QTRY_COMPARE(f.rows(), 10);
        const QJsonObject record = f.model()->record(9);
        // The chat page's demo test finds the nine sample messages starting at id 240, and 240 + 9
        // = 249 is the id of the local record.
        QCOMPARE(record.value("id").toInteger(), 249);
        QCOMPARE(record.value("sender").toString(), "operator");
        QCOMPARE(record.value("body").toString(), "");
        // The record keeps the file twice, as a plain path and as a file URL.
        QCOMPARE(record.value("attachment").toString(), path);
        QCOMPARE(QUrl(record.value("attachment_url").toString()), QUrl::fromLocalFile(path));
        QCOMPARE(record.value("attachment_name").toString(), name);
        QCOMPARE(record.value("time_label").toString(), "Now");
        QCOMPARE(record.value("attachment_kind").toString(), kind);
        QCOMPARE(f.conversation->last_id(), 249);
        // Counts every request, not only uploads: demo mode must not touch the server at all.
        QCOMPARE(f.server.request_count(), 0);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it, or the link lacks the meta-object.
QTEST_MAIN(AttachmentsTest)
#include "test_attachments.moc"
