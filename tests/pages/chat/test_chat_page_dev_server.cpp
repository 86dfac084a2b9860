// The chat page against the development server: a long history paged back
// to its first message, a reply and a note sent, a visitor's message polled,
// a send the server stored but answered too late; its pictures shown and a
// voice message played from the site.

#include "app/media/media_backend.h"
#include "app/styles/palette.h"
#include "app/widgets/common/picture_loader.h"
#include "app/widgets/messages/attachment_widget.h"
#include "app/widgets/messages/timeline_media.h"
#include "app/widgets/messages/voice_playback.h"
#include "chat_fixture.h"
#include "support/ink.h"
#include "support/stdout_capture.h"

#include <QMessageBox>
#include <QScrollBar>

namespace {
constexpr int LONG_HISTORY = 700;

// The first message with a file of `kind` in the first conversations of the
// inbox, opened; -1 when none has one.
int open_with_attachment(DevChatFixture& f, const QString& kind) {
    for (int skip = 0; skip < 12; ++skip) {
        int seen = 0;
        const QJsonObject row = f.row([&](const QJsonObject&) { return seen++ == skip; });
        if (row.isEmpty()) {
            break;
        }
        f.open(row);
        for (int i = 0; i < f.rows(); ++i) {
            if (f.model()->record(i).value("attachment_kind").toString() == kind) {
                return i;
            }
        }
    }
    return -1;
}

// Scrolls the row's message to near the top of the view.
void bring_into_view(MessageView& view, int row) {
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->value() + view.visual_rect(row).top() - 20);
}
} // namespace

class ChatPageDevServerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { prefer_media_backend(); }

    // The site's pictures replace their placeholders; its voice messages
    // play in the timeline.
    void pictures_and_voice_messages_from_the_site() {
        DevChatFixture f;
        if (!f.why_not.isEmpty()) {
            QSKIP(qPrintable(f.why_not));
        }
        const int picture = open_with_attachment(f, "image");
        QVERIFY(picture >= 0);
        bring_into_view(*f.timeline(), picture);
        const QString address = f.model()->record(picture).value("attachment_url").toString();
        const QSize shown = AttachmentWidget::picture_size() * f.timeline()->devicePixelRatio();
        QTRY_VERIFY_WITH_TIMEOUT(!PictureLoader::instance()->cached(address, shown).isNull(),
                                 10000);
        f.timeline()->viewport()->repaint();
        // No placeholder mountains over the row any more (they take thousands
        // of pixels; a few of the picture's own may come near their colour).
        const QImage drawn = f.timeline()->viewport()->grab().toImage();
        QVERIFY(colour_pixels(drawn, QColor(PRIMARY_MID), f.timeline()->visual_rect(picture)) < 50);

        const int voice = open_with_attachment(f, "audio");
        QVERIFY(voice >= 0);
        bring_into_view(*f.timeline(), voice);
        const QRect box = f.timeline()->visual_rect(voice);
        // The play button's place in a bubble without text.
        QVERIFY(f.model()->record(voice).value("body").toString().isEmpty());
        QTest::mouseClick(f.timeline()->viewport(), Qt::LeftButton, {},
                          QPoint(box.left() + 14 + 11 + 17, box.top() + 11 + 27));
        VoicePlayback& player = f.timeline()->media().voice();
        QCOMPARE(player.address(), f.model()->record(voice).value("attachment_url").toString());
        QTRY_VERIFY_WITH_TIMEOUT(player.played() > 0, 15000);
        player.stop();
    }

    void paging_back_to_the_first_message() {
        DevChatFixture f({"--long-conversation", QString::number(LONG_HISTORY)});
        if (!f.why_not.isEmpty()) {
            QSKIP(qPrintable(f.why_not));
        }
        const QJsonObject row =
            f.row([](const QJsonObject& r) { return r.value("ticket_id") == "#C-20000"; });
        QVERIFY(!row.isEmpty());
        f.open(row);
        QVERIFY(f.conversation->has_more());
        // Its visitor's last two lines are unread: the divider stands above them.
        QVERIFY(f.timeline()->unread_from() > 0);
        QCOMPARE(f.timeline()->unread_from(), f.conversation->unread_from());
        QScrollBar* bar = f.timeline()->verticalScrollBar();
        int pages = 1;
        while (f.conversation->has_more()) {
            const int before = f.rows();
            const qint64 first = f.model()->id(0);
            bar->setValue(0);
            const QRect top = f.timeline()->visual_rect(0);
            QTRY_VERIFY_WITH_TIMEOUT(f.rows() > before && !f.conversation->loading_messages(),
                                     10000);
            // The message that was at the top is where it was.
            const int moved = f.rows() - before;
            QCOMPARE(f.model()->id(moved), first);
            QCOMPARE(f.timeline()->visual_rect(moved).top(), top.top());
            ++pages;
        }
        QCOMPARE(f.rows(), LONG_HISTORY);
        QVERIFY(pages > 10);
        for (int i = 1; i < f.rows(); ++i) {
            QVERIFY(f.model()->id(i) > f.model()->id(i - 1));
        }
        // One pill per calendar day; the last days read Today or Yesterday.
        QStringList pills;
        for (int i = 0; i < f.rows(); ++i) {
            if (const auto pill = f.timeline()->date_pill_before(i)) {
                pills << *pill;
            }
        }
        QVERIFY(pills.size() > 5);
        QCOMPARE(pills.removeDuplicates(), 0);
        QVERIFY(pills.last() == "Today" || pills.last() == "Yesterday");
        QVERIFY(QDate::fromString(pills.first(), "MMM d, yyyy").isValid());
    }

    void replying_noting_and_hearing_the_visitor() {
        DevChatFixture f;
        if (!f.why_not.isEmpty()) {
            QSKIP(qPrintable(f.why_not));
        }
        const QJsonObject row =
            f.row([](const QJsonObject& r) { return r.value("status") == "closed"; });
        QVERIFY(!row.isEmpty());
        f.open(row);
        const int shown = f.rows();
        const qint64 last = f.conversation->last_id();

        type_and_send(*f.page, QStringLiteral("سلام، پیگیری می‌کنم."));
        QTRY_VERIFY_WITH_TIMEOUT(!f.conversation->sending() && f.rows() == shown + 1, 10000);
        QCOMPARE(f.conversation->record().value("status").toString(), QStringLiteral("open"));
        QVERIFY(f.conversation->last_id() > last);
        QCOMPARE(f.model()->record(shown).value("sender").toString(), QStringLiteral("operator"));

        f.composer()->set_message_type("note");
        type_and_send(*f.page, QStringLiteral("Customer called back."));
        QTRY_VERIFY_WITH_TIMEOUT(!f.conversation->sending() && f.rows() == shown + 2, 10000);
        QCOMPARE(f.model()->record(shown + 1).value("sender").toString(), QStringLiteral("note"));
        QCOMPARE(f.composer()->message_type(), QStringLiteral("reply"));

        const qint64 id = f.conversation->id();
        QVERIFY(f.control({{"visitor_message",
                            QJsonObject{{"conversation_id", id}, {"body", "ممنون، منتظرم"}}}}));
        f.page->poll();
        QTRY_VERIFY_WITH_TIMEOUT(f.rows() == shown + 3, 10000);
        QCOMPARE(f.model()->record(shown + 2).value("body").toString(),
                 QStringLiteral("ممنون، منتظرم"));
        QVERIFY(f.timeline()->at_bottom());
        // The sent messages come once, not again with the poll.
        f.page->poll();
        QTRY_VERIFY(!f.conversation->loading_messages());
        QCOMPARE(f.rows(), shown + 3);
    }

    // The server stores the send, then holds its reply past the client's
    // time-out: the client gives up, finds the message among the newer ones
    // it asks for at once, shows it and clears the composer without a box.
    // The server holds it once.
    void a_stalled_send_is_found_stored() {
        DevChatFixture f({"--stall", "send=4000"}, 1);
        if (!f.why_not.isEmpty()) {
            QSKIP(qPrintable(f.why_not));
        }
        const QJsonObject row =
            f.row([](const QJsonObject& r) { return r.value("status") == "open"; });
        QVERIFY(!row.isEmpty());
        f.open(row);
        const QString text =
            QStringLiteral("پاسخ دیرهنگام، یک بار ثبت‌شده");
        QString printed;
        {
            StdoutCapture out;
            type_and_send(*f.page, text);
            QTRY_VERIFY_WITH_TIMEOUT(!f.conversation->sending(), 10000);
            printed = out.text();
        }
        QVERIFY2(printed.contains("[Chat] send had no answer but is stored as message "),
                 qPrintable(printed));
        QVERIFY(f.composer()->text().isEmpty());
        for (QMessageBox* box : f.page->findChildren<QMessageBox*>()) {
            QVERIFY(!box->isVisible());
        }
        QCOMPARE(f.model()->record(f.rows() - 1).value("body").toString(), text);
        int stored = 0;
        const QJsonObject reply = f.api->messages(f.conversation->id(), 0);
        for (const QJsonValue& message : reply.value("messages").toArray()) {
            stored += message.toObject().value("body").toString() == text ? 1 : 0;
        }
        QCOMPARE(stored, 1);
    }
};

QTEST_MAIN(ChatPageDevServerTest)
#include "test_chat_page_dev_server.moc"
