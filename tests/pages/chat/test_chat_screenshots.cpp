// The conversation page rendered offscreen into build/screenshots/chat: the
// sample conversation of demo mode, the composer's states, and
// conversations of the development server with their day pills.

#include "app/utils/label_calendar.h"
#include "app/utils/text_direction.h"
#include "app/widgets/common/plain_text_label.h"
#include "chat_fixture.h"
#include "support/ink.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>

namespace {

// Renders one widget for the tests below. Each wait spins the event loop until sizes stop moving,
// because a text change resizes the edit first and the composer around it afterwards. A failed
// check here returns from this helper only, so the calling slot runs on to its next line, already
// marked as failed.
void save(QWidget& widget, const QString& name) {
    QTRY_VERIFY(layout_settled(widget));
    // The composer has taken the height of its text and bars.
    for (ComposerTextEdit* edit : widget.findChildren<ComposerTextEdit*>()) {
        // Height is compared with the size hint for each edit on its own; a widget without a
        // composer, such as the header alone, finds none and passes straight through.
        QTRY_COMPARE(edit->height(), edit->sizeHint().height());
    }
    for (MessageComposer* composer : widget.findChildren<MessageComposer*>()) {
        QTRY_COMPARE(composer->height(), composer->sizeHint().height());
    }
    // An empty result from save_screenshot counts as a failure, reported under the name of the
    // picture.
    QVERIFY2(!save_screenshot(widget, QStringLiteral("chat/") + name).isEmpty(), qPrintable(name));
}

} // namespace

// Each slot builds its own fixture, so no conversation state passes from one test to the next. Qt
// Test runs the private slots as tests, except that a slot whose name ends in _data only feeds
// rows to the slot it is named after.
class ChatScreenshots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void demo_conversation() {
        ChatFixture f(true);
        f.page->resize(1330, 940);
        f.conversation->open(QJsonObject{{"id", 24}, {"visitor_name", "سارا محمدی"}});
        // The rows arrive through the event loop after open() has returned, so nothing may be
        // rendered or appended before the count is reached.
        QTRY_COMPARE(f.rows(), 9);
        save(*f.page, QStringLiteral("demo_bottom"));
        f.timeline()->verticalScrollBar()->setValue(0);
        save(*f.page, QStringLiteral("demo_top"));

        // What the sample set lacks: English, a word longer than a line, a
        // Persian event, a video and a plain file, a name that is elided.
        f.conversation->messages().append(
            {{"id", 300},
             {"sender", "visitor"},
             {"body", "Hi, I still can't see the refund in my account. Could you "
                      "check it once more?"},
             {"time_label", "09:20"}});
        // The repeated part alone is 12 × 12 = 144 characters without a space, so a bubble can't
        // wrap it between words.
        f.conversation->messages().append(
            {{"id", 301},
             {"sender", "operator"},
             {"body", QStringLiteral("https://varzano.example/track/") +
                          QStringLiteral("A1B2C3D4E5F6").repeated(12)},
             {"time_label", "09:21"}});
        f.conversation->messages().append({{"id", 302},
                                           {"sender", "system"},
                                           {"body", "گفتگو به سارا سپرده شد"},
                                           {"time_label", "09:22"}});
        // There is no body here: the bubble has to stand on the attachment and its long, unbroken
        // file name alone.
        f.conversation->messages().append(
            {{"id", 303},
             {"sender", "visitor"},
             {"attachment_url", "https://cdn.example/screen-recording.mp4"},
             {"attachment_name", "screen-recording-of-the-checkout-page-error-on-"
                                 "android-phone-2025-05-15.mp4"},
             {"time_label", "09:23"},
             {"delivered", true}});
        // Text and file share one message. The file comes as a relative path under "attachment",
        // with a ready size label and no attachment_name.
        f.conversation->messages().append({{"id", 304},
                                           {"sender", "operator"},
                                           {"body", "شماره پیگیری در فایل زیر است."},
                                           {"attachment", "uploads/k/tracking.txt"},
                                           {"attachment_size_label", "1 KB"},
                                           {"time_label", "09:24"}});
        // The view was left at the top for the previous picture, so the five new messages are out
        // of sight until it is scrolled down.
        f.timeline()->scroll_to_bottom();
        save(*f.page, QStringLiteral("demo_more_kinds"));
    }

    // Opened with unread messages, the divider stands above the first of
    // them; more arriving while the operator reads higher up wait below,
    // counted on the new-messages button.
    void unread_divider_and_new_messages() {
        ChatFixture f(true);
        f.page->resize(1100, 760);
        // The unread count travels in the record given to open(); that is what makes the timeline
        // place its divider.
        f.conversation->open(
            QJsonObject{{"id", 24}, {"visitor_name", "سارا محمدی"}, {"unread", 2}});
        QTRY_COMPARE(f.rows(), 9);
        // A value above zero means that the divider has been placed with read messages before it.
        // The exact row is left open.
        QVERIFY(f.timeline()->unread_from() > 0);
        save(*f.page, QStringLiteral("unread_divider"));
        // Leaving the bottom must come before the appends: the messages have to arrive while the
        // operator is reading higher up, or they would count as seen.
        f.timeline()->verticalScrollBar()->setValue(0);
        for (int i = 0; i < 3; ++i) {
            f.conversation->messages().append({{"id", 400 + i},
                                               {"sender", "visitor"},
                                               {"body", "هنوز منتظر پاسخ هستم."},
                                               {"time_label", "09:3" + QString::number(i)}});
        }
        auto* button = f.timeline()->findChild<QPushButton*>("newMessagesButton");
        QVERIFY(button->isVisible());
        // Only the three messages appended just now are counted; the two unread ones from opening
        // are not added, which would give 5.
        QCOMPARE(f.timeline()->unseen_count(), 3);
        save(*f.page, QStringLiteral("new_messages_button"));
    }

    // A long visitor name is cut at its end with "…", as in the inbox row;
    // the online badge stays beside it, clear of the buttons, and the whole
    // name shows when hovered.
    void a_long_name_in_the_header_data() {
        // The row names "persian" and "english" also end up in the picture names, as in
        // header_long_name_persian, so they must stay distinct and fit for a file name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("persian");
        QTest::newRow("persian") << QStringLiteral("مریم رضایی از واحد خرید سازمانی فروشگاه "
                                                   "زنجیره‌ای لوازم "
                                                   "خانگی و دیجیتال، شعبهٔ "
                                                   "مرکزی تهران، خیابان ولیعصر")
                                 << true;
        QTest::newRow("english")
            << QStringLiteral(
                   "Harriet Montgomery-Fairweather (Procurement, Northwind Logistics International "
                   "Holdings Ltd., EMEA Region, Building 4)")
            << false;
    }
    void a_long_name_in_the_header() {
        QFETCH(QString, name);
        QFETCH(bool, persian);
        ChatFixture f(true);
        f.page->resize(1100, 800);
        f.conversation->open(QJsonObject{{"id", 24}, {"visitor_name", name}});
        QTRY_COMPARE(f.rows(), 9);
        auto* header = f.page->findChild<QWidget*>("conversationHeader");
        auto* label = header->findChild<PlainTextLabel*>("visitorName");
        auto* badge = header->findChild<QWidget*>("onlineBadge");
        auto* priority = header->findChild<QWidget*>("priorityButton");
        // Waits until the layout has given the label less than it asks for; before that there is
        // no cut to check.
        QTRY_VERIFY(label->width() < label->sizeHint().width());
        // The label keeps the whole name in text(), while its own shown_text() gives the shortened
        // form that is drawn. The free function shown_text() is applied to both before they are
        // compared.
        QCOMPARE(shown_text(label->text()), name);
        const QString cut = shown_text(label->shown_text());
        QVERIFY2(cut.endsWith(QChar(0x2026)), qPrintable(cut));
        // What is left of the cut must be the beginning of the name. The "…" goes first, then a
        // zero-width joiner, which neither test name contains, then a space left at the cut:
        // "Harriet …" becomes "Harriet".
        QVERIFY(name.startsWith(cut.chopped(1).remove(QChar(0x200D)).trimmed()));

        // Positions are mapped into the header, since the widgets may sit in different parents and
        // their own coordinates could not be compared.
        const auto box = [&](QWidget* w) { return QRect(w->mapTo(header, QPoint()), w->size()); };
        const QRect name_box = box(label);
        const QRect badge_box = box(badge);
        // Read from the right: name, then the badge just after it, then room.
        QVERIFY(badge_box.right() < name_box.left());
        // QRect::right() is the last column inside the box, so the difference is one more than the
        // free columns: a badge ending at 488 and a name starting at 500 give 12, with 11 columns
        // free between them.
        QVERIFY2(name_box.left() - badge_box.right() <= 12,
                 qPrintable(QString::number(name_box.left() - badge_box.right())));
        // Counted in the same way, at least 20 here means 19 or more free columns between the
        // priority button and the badge.
        QVERIFY2(badge_box.left() - box(priority).right() >= 20,
                 qPrintable(QString::number(badge_box.left() - box(priority).right())));
        QVERIFY(badge->isVisible());
        // The name alone gives way when room is short; the badge keeps its full width.
        QCOMPARE(badge->width(), badge->sizeHint().width());

        // Drawn: the cut ends in the dots of "…", at the left of a Persian
        // name and at the right of an English one; no letter is cut through.
        const QImage image = header->grab().toImage().copy(name_box);
        // A quarter of the width of "…" serves as the size of one dot, since the sign holds three
        // dots and the space around them. The division drops the remainder: 14 pixels give 3.
        const int dot = label->fontMetrics().horizontalAdvance(QChar(0x2026)) / 4;
        QVERIFY(ends_in_a_dot(image, persian, dot));

        // The tooltip event is sent by hand, as no real pointer rests on an offscreen window.
        QHelpEvent hover(QEvent::ToolTip, label->rect().center(),
                         label->mapToGlobal(label->rect().center()));
        QApplication::sendEvent(label, &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        // The tip is compared in escaped form, so a name with "&" or "<" would have to show as
        // typed. Twenty characters are enough to tell the names apart.
        QVERIFY(QToolTip::text().contains(name.left(20).toHtmlEscaped()));
        // The tip is dismissed so that it doesn't linger into the next data row, whose wait for a
        // visible tip it could satisfy.
        QToolTip::hideText();
        save(*header, QStringLiteral("header_long_name_") + QTest::currentDataTag());
    }

    // Takes one composer through its states in order. Each step builds on the one before, so
    // moving a line changes the later pictures as well.
    void composer_states() {
        ChatFixture f(true);
        f.page->resize(1330, 940);
        f.conversation->open(QJsonObject{{"id", 24}});
        QTRY_COMPARE(f.rows(), 9);
        MessageComposer* composer = f.composer();
        save(*composer, QStringLiteral("composer_reply"));
        // The line break makes the edit two lines tall, and save() waits for the composer to grow
        // with it.
        composer->set_text(QStringLiteral("سلام، لینک پرداخت جدید برایتان ارسال شد.\nلطفاً "
                                          "دوباره امتحان کنید."));
        save(*composer, QStringLiteral("composer_reply_text"));
        composer->set_message_type(QStringLiteral("note"));
        // The reply text is cleared after the switch, so the picture shows an empty note.
        composer->set_text(QString());
        save(*composer, QStringLiteral("composer_note"));
        composer->set_text(QStringLiteral("Refund approved by finance."));
        composer->set_busy(true);
        save(*composer, QStringLiteral("composer_note_busy"));
        save(*f.page, QStringLiteral("demo_page_note_busy"));
        // Busy is lifted and the type set back to reply before recording starts, so the recording
        // picture carries nothing over from the note.
        composer->set_busy(false);
        composer->set_message_type(QStringLiteral("reply"));
        composer->start_recording();
        save(*composer, QStringLiteral("composer_recording"));
        // Recording is ended before the fixture goes out of scope.
        composer->stop_recording();
    }

    void development_server() {
        DevChatFixture f({"--long-conversation", "400"});
        // Without a usable server the test is skipped with the fixture's reason, not failed.
        if (!f.why_not.isEmpty()) {
            QSKIP(qPrintable(f.why_not));
        }
        f.open(f.row([](const QJsonObject& r) { return r.value("ticket_id") == "#C-20000"; }));
        // A little way up, where one day ends and the next begins.
        QScrollBar* bar = f.timeline()->verticalScrollBar();
        // Walks up from the newest message to the nearest one with a day pill above it, so the
        // picture shows the latest change of day. The walk ends at row 0 at the latest.
        int row = f.rows() - 1;
        while (row > 0 && !f.timeline()->date_pill_before(row)) {
            --row;
        }
        // Brings the top of that row 300 pixels below the top of the view. With the bar at 9000
        // and the row at -1200, the new value is 7500; the content moves down by 1500 and the row
        // lands at 300.
        bar->setValue(bar->value() + f.timeline()->visual_rect(row).top() - 300);
        save(*f.page, QStringLiteral("dev_long_history_day_pills"));
        set_label_calendar(LabelCalendar::Jalali);
        // The pill is asked for again after the switch, and must now contain right-to-left
        // letters.
        QVERIFY(contains_rtl(*f.timeline()->date_pill_before(row)));
        save(*f.page, QStringLiteral("dev_long_history_day_pills_jalali"));
        // The calendar is a setting outside the fixture, so it is put back before the next
        // pictures are taken.
        set_label_calendar(LabelCalendar::Gregorian);
        f.timeline()->scroll_to_bottom();
        save(*f.page, QStringLiteral("dev_long_history_bottom"));

        f.open(f.row([](const QJsonObject& r) { return r.value("status") == "closed"; }));
        save(*f.page, QStringLiteral("dev_closed_conversation"));
        // The check for an empty name is needed because a record without a name has no
        // right-to-left letters either and would pass as English.
        f.open(f.row([](const QJsonObject& r) {
            const QString name = r.value("visitor_name").toString();
            return !name.isEmpty() && !contains_rtl(name) && r.value("status") == "open";
        }));
        save(*f.page, QStringLiteral("dev_english_conversation"));
        // The two visitors who typed a whole line into the name field.
        for (const bool persian : {true, false}) {
            f.open(f.row([persian](const QJsonObject& r) {
                const QString name = r.value("visitor_name").toString();
                return name.size() > 80 && contains_rtl(name) == persian;
            }));
            auto* label = f.page->findChild<PlainTextLabel*>("visitorName");
            // Waits until the drawn name differs from the full one, which shows that it has been
            // shortened for this conversation.
            QTRY_VERIFY(label->shown_text() != label->text());
            save(*f.page, persian ? QStringLiteral("dev_long_persian_name")
                                  : QStringLiteral("dev_long_english_name"));
        }
    }
};

QTEST_MAIN(ChatScreenshots)
#include "test_chat_screenshots.moc"
