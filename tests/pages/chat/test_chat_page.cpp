/*
 * Drives the whole chat page through its widgets and its conversation object, with a scripted
 * server answering underneath. A test usually scripts the replies first, then opens a conversation
 * or polls, waits for a visible effect, and compares the rows, the header labels, the composer and
 * the requests the server recorded. Delayed replies create the overlaps that matter: a late poll,
 * a switch of conversation during a request, a second send during the first. Scripts must be in
 * place before the action that uses them, and checks that nothing happened first give the event
 * loop time.
 */
#include "app/pages/chat/chat_header.h"
#include "app/pages/chat/composer_text_edit.h"
#include "app/pages/chat/message_composer.h"
#include "app/widgets/common/action_button.h"
#include "chat_fixture.h"
#include "support/stdout_capture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

namespace {

// Gives null when the page has no label of that name; the callers use the result unchecked, so the
// name must exist.
QLabel* label_named(const ChatFixture& f, const char* name) {
    return f.page->findChild<QLabel*>(name);
}

QString shown(const ChatFixture& f, const char* name) {
    return shown_text(label_named(f, name)->text());
}

// Looks only at visible boxes, since one that was closed may still be a child of the page. It
// closes nothing, so a test can wait on it and then read the texts with take_boxes.
bool box_open(const ChatFixture& f) {
    for (QMessageBox* box : f.page->findChildren<QMessageBox*>("messageBox")) {
        if (box->isVisible()) {
            return true;
        }
    }
    return false;
}

// "title: text" of the warning boxes the page has open, closing them.
QStringList take_boxes(const ChatFixture& f) {
    QStringList texts;
    for (QMessageBox* box : f.page->findChildren<QMessageBox*>("messageBox")) {
        if (box->isVisible()) {
            texts << box->windowTitle() + QStringLiteral(": ") + shown_text(box->text());
            // Closing here makes a later box_open report only boxes that came up since.
            box->close();
        }
    }
    return texts;
}

// The expected side of a take_boxes comparison: it puts the common window title before each text,
// so tests name only the message.
QStringList boxes(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* text : texts) {
        out << QStringLiteral("ورزانو: ") + QString::fromUtf8(text);
    }
    return out;
}

// Works on its own copy, so the caller's reply is unchanged. A key that is already there is
// replaced, not merged.
QJsonObject with(QJsonObject reply, const QString& key, const QJsonValue& value) {
    reply.insert(key, value);
    return reply;
}

// One entry per recorded request of the action, so the list checks the number of requests as well
// as their values. Asking for "after" following a load and one poll gives, for instance, "0" and
// "43".
QStringList queries(const ChatFixture& f, const QString& action, const QString& field) {
    QStringList out;
    for (const RecordedRequest& r : f.server.requests_for(action)) {
        out << r.query_value(field);
    }
    return out;
}

} // namespace

class ChatPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the first test, so every page here is built with the
    // application's look already set.
    void initTestCase() { use_application_look(); }

    void first_load_then_polls_after_the_last_id() {
        ChatFixture f;
        f.script_messages(messages_reply({41, 40, 43}, true));
        f.open();
        QCOMPARE(f.rows(), 3);
        QCOMPARE(f.model()->id(0), 41); // reply order, not sorted
        // The newest and oldest ids are the highest and lowest of 41, 40 and 43, not those of the
        // last and first rows. Taking row 0 as the oldest would give 41 and make history skip
        // message 40.
        QCOMPARE(f.conversation->last_id(), 43);
        QCOMPARE(f.conversation->first_id(), 40);
        QVERIFY(f.conversation->has_more());
        QVERIFY(f.timeline()->at_bottom());
        f.poll();
        // The second request must be recorded before its query is compared.
        QTRY_COMPARE(f.server.requests_for("messages").size(), size_t(2));
        // The first load asks after 0, meaning everything, and the poll after 43, the highest id
        // seen.
        QCOMPARE(queries(f, "messages", "after"), (QStringList{"0", "43"}));
        QCOMPARE(queries(f, "messages", "conversation_id"), (QStringList{"7", "7"}));
    }

    // A poll without messages leaves the timeline and the scroll alone, but
    // takes has_more, the typing line and the header.
    void empty_poll_updates_the_rest() {
        ChatFixture f;
        QList<qint64> ids;
        // Sixty messages overflow the view, so the scroll bar has a middle to stand at.
        for (qint64 id = 1; id <= 60; ++id) {
            ids << id;
        }
        f.script_messages(messages_reply(ids, true));
        f.open();
        QScrollBar* bar = f.timeline()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();
        QJsonObject poll = messages_reply({}, false);
        poll.insert("typing", "Maryam is typing…");
        poll.insert("conversation", QJsonObject{{"status", "closed"}, {"priority", "high"}});
        f.script_messages(poll);
        f.poll();
        // has_more was true after the first load, so its change to false marks the moment the poll
        // has been taken.
        QTRY_VERIFY(!f.conversation->has_more());
        QCOMPARE(f.rows(), 60);
        QCOMPARE(bar->value(), scrolled);
        QVERIFY(label_named(f, "typingLine")->isVisible());
        QCOMPARE(shown(f, "typingLine"), QStringLiteral("Maryam is typing…"));
        QCOMPARE(shown(f, "statusBadge"), QStringLiteral("بسته"));
        QCOMPARE(f.page->findChild<ActionButton*>("priorityButton")->text(),
                 QStringLiteral("اولویت: زیاد"));
        // The next poll without typing hides the line again.
        f.script_messages(messages_reply({}, false));
        f.poll();
        QTRY_VERIFY(!label_named(f, "typingLine")->isVisible());
    }

    // The typing line leans only for Latin: Persian, alone or with Latin
    // in it, is drawn upright.
    void typing_line_slant() {
        ChatFixture f;
        f.script_messages(messages_reply({1}));
        f.open();
        QLabel* line = label_named(f, "typingLine");
        // The order makes the slant switch off and on again within one page: italic, upright,
        // upright, italic. A slant that was set once and never reset would fail.
        const struct {
            const char* text;
            bool italic;
        } cases[] = {
            {"Maryam is typing…", true},
            {"مریم در حال نوشتن است…", false},
            {"Maryam در حال نوشتن است…", false},
            {"Sara is typing…", true},
        };
        for (const auto& c : cases) {
            QJsonObject poll = messages_reply({});
            poll.insert("typing", QString::fromUtf8(c.text));
            f.script_messages(poll);
            f.poll();
            QTRY_COMPARE(shown(f, "typingLine"), QString::fromUtf8(c.text));
            QVERIFY(line->isVisible());
            QCOMPARE(line->font().italic(), c.italic);
            // What is drawn is the line in that font: slanting it by hand
            // changes the picture only where it was upright.
            const QImage drawn = line->grab().toImage();
            // Forces the slant through a style sheet for the comparison. If the line was already
            // drawn italic the two pictures are equal, otherwise they differ.
            line->setStyleSheet(QStringLiteral("font-style: italic"));
            const QImage slanted = line->grab().toImage();
            line->setStyleSheet(QString());
            QCOMPARE(drawn == slanted, c.italic);
            // Confirms that removing the style sheet brought the line back, so the next case does
            // not start from a forced slant.
            QCOMPARE(line->grab().toImage(), drawn);
        }
    }

    // A repeated message adds nothing; messages without an id are added
    // every time. New messages leave the view where the operator reads,
    // counted on the new-messages button; at the bottom the view follows
    // them, and the operator's own message brings it to the bottom.
    void new_messages_and_the_reading_place() {
        ChatFixture f;
        QList<qint64> ids;
        for (qint64 id = 1; id <= 60; ++id) {
            ids << id;
        }
        f.script_messages(messages_reply(ids));
        f.open();
        QVERIFY(f.timeline()->at_bottom());
        auto* button = f.timeline()->findChild<QPushButton*>("newMessagesButton");
        QVERIFY(button && !button->isVisible());
        QScrollBar* bar = f.timeline()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        const int reading = bar->value();
        // Message 60 is already shown and the other has no id (0). Of the two only the second is
        // added, so 60 rows become 61.
        f.script_messages(messages_reply({60, 0}));
        f.poll();
        QTRY_COMPARE(f.rows(), 61);
        QCOMPARE(bar->value(), reading);
        // The same reply once more: without an id there is nothing to recognise the message by, so
        // it is added again and makes 62.
        f.poll();
        QTRY_COMPARE(f.rows(), 62);
        QCOMPARE(bar->value(), reading);
        // An id of 0 never raises the newest id, so polls go on asking after 60.
        QCOMPARE(f.conversation->last_id(), 60);
        QCOMPARE(f.model()->id(61), 0);
        QVERIFY(button->isVisible());
        // Counts the two rows really added, not the four messages the two polls carried.
        QCOMPARE(shown_text(button->text()), QStringLiteral("پیام‌های جدید (2)"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(f.timeline()->at_bottom());
        QVERIFY(!button->isVisible());

        // At the bottom the view follows.
        f.script_messages(messages_reply({61}));
        f.poll();
        QTRY_COMPARE(f.rows(), 63);
        QVERIFY(f.timeline()->at_bottom());
        QVERIFY(!button->isVisible());

        // The operator's own message, sent while reading higher up.
        bar->setValue(0);
        f.server.script(
            "send",
            ScriptedReply::json(json_bytes(QJsonObject{
                {"ok", true}, {"message", QJsonObject{{"id", 70}, {"sender", "operator"}}}})));
        type_and_send(*f.page, QStringLiteral("Hi"));
        QTRY_COMPARE(f.rows(), 64);
        QVERIFY(f.timeline()->at_bottom());
        QVERIFY(!button->isVisible());
    }

    // Opened with unread messages, a divider stands above the first of them
    // and the view starts there when they fill more than it; fewer, and it
    // starts at the bottom.
    void opening_with_unread_messages() {
        ChatFixture f;
        QList<qint64> ids;
        for (qint64 id = 1; id <= 80; ++id) {
            ids << id;
        }
        f.script_messages(messages_reply(ids));
        // Odd ids are the visitor's: 30 of them from message 21 on.
        f.open({{"id", 7}, {"unread", 30}});
        // Counting back 30 visitor messages over the odd ids 79, 77 and so on ends at 21, since
        // (79 - 21) / 2 + 1 = 30. Ids start at 1, so message 21 is row 20.
        QCOMPARE(f.timeline()->unread_from(), 20);
        const QRect first_unread = f.timeline()->visual_rect(20);
        // The row starts near the top but not at 0, which leaves the room for the divider above
        // it.
        QVERIFY(first_unread.top() > 0 && first_unread.top() < 120);
        QVERIFY(!f.timeline()->at_bottom());
        QVERIFY(f.timeline()->unseen_count() > 0);
        auto* button = f.timeline()->findChild<QPushButton*>("newMessagesButton");
        QVERIFY(button->isVisible());

        f.open({{"id", 8}, {"unread", 2}});
        // Two unread visitor messages are 79 and 77, and 77 is row 76. Only four messages follow
        // the divider, so they fit and the view opens at the bottom.
        QCOMPARE(f.timeline()->unread_from(), 76);
        QVERIFY(f.timeline()->at_bottom());
        QVERIFY(!button->isVisible());
        f.open({{"id", 9}});
        // No unread count in the record means no divider, given as -1. It also shows that the
        // divider of the conversation before is gone.
        QCOMPARE(f.timeline()->unread_from(), -1);
    }

    // Scrolled to the top: messages 101-120 above 121, in order, and the
    // message that was at the top stays where it was.
    void history_above_the_timeline() {
        ChatFixture f;
        QList<qint64> ids;
        for (qint64 id = 121; id <= 160; ++id) {
            ids << id;
        }
        f.script_messages(messages_reply(ids, true));
        QList<qint64> older;
        for (qint64 id = 101; id <= 120; ++id) {
            older << id;
        }
        f.server.script("history", ScriptedReply::json(json_bytes(messages_reply(older, true))));
        f.open();
        QScrollBar* bar = f.timeline()->verticalScrollBar();
        // Not quite 0: coming near the top is enough to ask for history.
        bar->setValue(3);
        // Taken before the reply arrives, as the position message 121 must keep.
        const QRect top = f.timeline()->visual_rect(0);
        QTRY_COMPARE(f.rows(), 60);
        // History is asked for before the lowest id shown, and only once.
        QCOMPARE(queries(f, "history", "before"), QStringList{"121"});
        // Twenty-one rows take in the seam, where the old 120 meets 121, so a gap or a repeat
        // there would be caught.
        for (int row = 0; row < 21; ++row) {
            QCOMPARE(f.model()->id(row), 101 + row);
        }
        // Message 121 was row 0 and has become row 20 with twenty rows above it, yet it stands at
        // the same height.
        QCOMPARE(f.timeline()->visual_rect(20).top(), top.top());
        QCOMPARE(f.conversation->first_id(), 101);
        QCOMPARE(f.conversation->last_id(), 160);
        // The history reply said there is more, so a further try upwards may still ask.
        QVERIFY(f.conversation->has_more());
    }

    // A history page that holds one id twice shows the later copy, where
    // the later copy stands.
    void history_with_a_repeated_id() {
        ChatFixture f;
        f.script_messages(messages_reply({121, 122}, true));
        QJsonObject older = messages_reply({}, true);
        older.insert("messages", QJsonArray{message(101, "visitor", "first copy"),
                                            message(102, "operator", "between"),
                                            message(101, "visitor", "later copy")});
        f.server.script("history", ScriptedReply::json(json_bytes(older)));
        f.open();
        // Emitted by hand, so the test does not depend on two short messages being enough to
        // scroll.
        Q_EMIT f.timeline()->top_overscrolled();
        // Two rows were there and three messages came, of which one repeats: 2 + 3 - 1 = 4.
        QTRY_COMPARE(f.rows(), 4);
        // The first copy is dropped from its place before 102 and the later one stays after it, so
        // the order is 102, 101 and not 101, 102.
        QCOMPARE(f.model()->id(0), 102);
        QCOMPARE(f.model()->id(1), 101);
        // Emptied first, so that a copy that did nothing cannot pass on text left from before.
        QGuiApplication::clipboard()->clear();
        f.timeline()->copy_row(1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("later copy"));
        QCOMPARE(f.conversation->first_id(), 101);
    }

    // History is requested only while the server says there is more, and an unusable answer does
    // not end the matter.
    void history_needs_more_and_an_object() {
        ChatFixture f;
        f.script_messages(messages_reply({5, 6}, false));
        f.open();
        QScrollBar* bar = f.timeline()->verticalScrollBar();
        // A scroll bar signals only a changed value, so it is moved to the end before going to 0.
        bar->setValue(bar->maximum());
        bar->setValue(0);
        Q_EMIT f.timeline()->top_overscrolled();
        spin_event_loop(100);
        QVERIFY(f.server.requests_for("history").empty());

        // A history reply that is not an object is dropped without a box,
        // and has_more stays, so the next try asks again.
        f.script_messages(messages_reply({5, 6}, true));
        f.open();
        f.server.script("history", ScriptedReply::json("[1,2]"));
        Q_EMIT f.timeline()->top_overscrolled();
        // Both halves are needed: the request must have been made and its answer dealt with, since
        // the next try has to start while nothing is loading.
        QTRY_VERIFY(!f.server.requests_for("history").empty() &&
                    !f.conversation->loading_messages());
        QVERIFY(f.conversation->has_more());
        QCOMPARE(f.rows(), 2);
        QVERIFY(take_boxes(f).isEmpty());
        Q_EMIT f.timeline()->top_overscrolled();
        QTRY_COMPARE(f.server.requests_for("history").size(), size_t(2));
    }

    // Unlike a bad history reply, a bad first load is told to the operator. An empty array is
    // valid JSON, so what is caught here is the shape of the reply, not a parse error.
    void a_reply_that_is_not_an_object() {
        ChatFixture f;
        f.server.script("messages", ScriptedReply::json("[]"));
        f.conversation->open({{"id", 7}});
        QTRY_VERIFY(box_open(f));
        QCOMPARE(take_boxes(f), boxes({"Invalid messages response."}));
        QCOMPARE(f.rows(), 0);
    }

    void visitor_online_only_for_true_data() {
        QTest::addColumn<QJsonValue>("online");
        QTest::addColumn<QString>("badge");
        QTest::newRow("true") << QJsonValue(true) << "آنلاین";
        QTest::newRow("one") << QJsonValue(1) << "آفلاین";
        QTest::newRow("text true") << QJsonValue("true") << "آفلاین";
        QTest::newRow("missing") << QJsonValue() << "آفلاین";
    }
    // The record opens with visitor_online true, so each "offline" row proves that the reply's
    // value took the badge down. Only a JSON true counts; neither 1 nor the text "true" is
    // converted.
    void visitor_online_only_for_true() {
        QFETCH(QJsonValue, online);
        QFETCH(QString, badge);
        ChatFixture f;
        // The reply's visitor part is taken selectively: its channel goes into the record, while
        // its name must not replace "Sara".
        QJsonObject visitor{{"name", "Ignored"}, {"channel", "telegram"}};
        if (!online.isUndefined()) {
            visitor.insert("online", online);
        }
        f.script_messages(with(messages_reply({1}), "visitor", visitor));
        f.open({{"id", 7}, {"visitor_name", "Sara"}, {"visitor_online", true}});
        QCOMPARE(shown(f, "onlineBadge"), badge);
        QCOMPARE(shown(f, "visitorName"), QStringLiteral("Sara"));
        QCOMPARE(f.conversation->record().value("channel").toString(), QStringLiteral("telegram"));
    }

    // The reply's conversation state: assignee 0 clears the stored one; a
    // priority word the page does not know is kept out.
    void conversation_state_from_the_reply() {
        ChatFixture f;
        f.script_messages(with(messages_reply({1}), "conversation",
                               QJsonObject{{"assigned_user_id", 0}, {"priority", "Urgent"}}));
        // The stored record starts with an assignee and a low priority, so the test can tell a
        // value that was cleared from one that was merely kept.
        f.open(
            {{"id", 7}, {"assigned_user_id", 4}, {"assigned_name", "Nima"}, {"priority", "low"}});
        // Assignee 0 means nobody, so the stored name "Nima" must go as well. "Urgent" is refused
        // and the priority stays low.
        QCOMPARE(shown(f, "assigneeLabel"),
                 QStringLiteral("مسئول: تخصیص‌داده‌نشده"));
        QCOMPARE(f.page->findChild<ActionButton*>("priorityButton")->text(),
                 QStringLiteral("اولویت: کم"));

        // A new assignee takes its name from the members.
        f.script_messages(with(messages_reply({}), "conversation",
                               QJsonObject{{"assigned_user_id", 4}, {"priority", " HIGH "}}));
        f.poll();
        QTRY_COMPARE(shown(f, "assigneeLabel"), QStringLiteral("مسئول: Nima Rostami"));
        QCOMPARE(f.page->findChild<ActionButton*>("priorityButton")->text(),
                 QStringLiteral("اولویت: زیاد"));
    }

    // A poll asked before an action changed the conversation cannot put the
    // old state back when it answers late; the next poll brings the state.
    void a_late_poll_keeps_a_newer_action() {
        ChatFixture f;
        f.script_messages(messages_reply({1}));
        f.open({{"id", 7}, {"status", "open"}});
        ScriptedReply late = ScriptedReply::json(
            json_bytes(with(messages_reply({2}), "conversation", QJsonObject{{"status", "open"}})));
        late.delay_ms = 300;
        ScriptedReply next = ScriptedReply::json(
            json_bytes(with(messages_reply({}), "conversation", QJsonObject{{"status", "open"}})));
        // The replies are handed out in order: the poll under way gets the late one and the poll
        // after the action gets the next.
        f.server.script("messages", std::vector{late, next});
        auto* status = f.page->findChild<ActionButton*>("statusButton");
        f.poll();
        // Stands for the operator's action, made while the poll asked earlier is still unanswered.
        f.conversation->update({{"status", "closed"}});
        QCOMPARE(status->text(), QStringLiteral("بازگشایی گفتگو"));
        // The second row shows that the late reply has arrived and its message was taken. Only its
        // conversation state is held back, so the button below still offers reopening.
        QTRY_COMPARE(f.rows(), 2);
        QCOMPARE(status->text(), QStringLiteral("بازگشایی گفتگو"));
        f.poll();
        // This poll was asked after the action, so its "open" is newer than the stored "closed"
        // and wins.
        QTRY_COMPARE(status->text(), QStringLiteral("بستن"));
    }

    // B opened while A's poll runs: A's reply reaches neither B's timeline
    // nor its header.
    void an_earlier_opening_stays_out() {
        ChatFixture f;
        f.script_messages(messages_reply({1}));
        f.open({{"id", 1}, {"visitor_name", "A"}});
        ScriptedReply slow = ScriptedReply::json(
            json_bytes(with(messages_reply({900}), "visitor",
                            QJsonObject{{"online", true}, {"channel", "email"}})));
        slow.delay_ms = 400;
        ScriptedReply fast = ScriptedReply::json(json_bytes(messages_reply({2001, 2002})));
        // In order of asking: the slow reply goes to A's poll, the fast one to B's first load.
        f.server.script("messages", std::vector{slow, fast});
        f.poll();
        // A's poll must have drawn the slow reply before B opens, or B would get it instead.
        QTRY_COMPARE(f.server.requests_for("messages").size(), size_t(2));
        f.conversation->open({{"id", 2}, {"visitor_name", "B"}});
        QTRY_VERIFY(!f.conversation->loading_messages());
        // The 600 ms outlast the reply's 400 ms delay, so A's answer has come in and been passed
        // over by the time of the checks.
        spin_event_loop(600);
        QCOMPARE(f.rows(), 2);
        QCOMPARE(f.model()->id(0), 2001);
        QCOMPARE(shown(f, "onlineBadge"), QStringLiteral("آفلاین"));
        // The channel "email" belongs to A's reply, and its absence shows that B's record was not
        // touched by it.
        QVERIFY(!f.conversation->record().contains("channel"));
        QCOMPARE(shown(f, "visitorName"), QStringLiteral("B"));
    }

    void sending_a_reply_once() {
        ChatFixture f;
        f.script_messages(messages_reply({10}));
        ScriptedReply sent = ScriptedReply::json(json_bytes(QJsonObject{
            {"ok", true},
            {"message", QJsonObject{{"id", 55}, {"sender", "operator"}, {"body", "Hi"}}}}));
        // Holds the first send open, so the second click and the key press below fall into it.
        sent.delay_ms = 200;
        f.server.script("send", sent);
        f.open({{"id", 7}, {"status", "closed"}});
        QCOMPARE(shown(f, "statusBadge"), QStringLiteral("بسته"));
        auto* send = f.page->findChild<QToolButton*>("sendButton");
        f.composer()->set_text(QStringLiteral("  Hi  "));
        send->click();
        send->click();
        // A third attempt, by keyboard, since the shortcut does not go through the button.
        QTest::keyClick(f.page->findChild<ComposerTextEdit*>("messageInput"), Qt::Key_Return,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(f.conversation->sending());
        QTRY_VERIFY(!f.conversation->sending());
        QCOMPARE(f.server.requests_for("send").size(), size_t(1));
        const RecordedRequest request = f.server.requests_for("send").front();
        // The spaces around the typed "  Hi  " are removed before sending.
        QCOMPARE(request.form_value("body"), QStringLiteral("Hi"));
        QCOMPARE(request.form_value("type"), QStringLiteral("reply"));
        QCOMPARE(f.rows(), 2);
        QCOMPARE(f.conversation->last_id(), 55);
        QVERIFY(f.composer()->text().isEmpty());
        // The send's reply carries no conversation part, yet the closed conversation shows as
        // open: a sent reply reopens it on the page itself.
        QCOMPARE(shown(f, "statusBadge"), QStringLiteral("باز"));
        QVERIFY(send->isEnabled());
        // The poll that brings the same message shows it once.
        f.script_messages(messages_reply({55}));
        f.poll();
        QTRY_VERIFY(!f.conversation->loading_messages());
        QCOMPARE(f.rows(), 2);
    }

    // Each conversation keeps its unsent text and mode: typed in one, it is
    // not in the next one opened, and back again when its own is reopened;
    // a send clears its conversation's draft, also when another one is open
    // by the time it went out, whose text stays.
    void drafts_per_conversation() {
        ChatFixture f;
        f.script_messages(messages_reply({10}));
        f.open({{"id", 7}});
        auto* input = f.page->findChild<ComposerTextEdit*>("messageInput");
        QTest::keyClicks(input, QStringLiteral("Your refund for order 88421 is approved."));
        f.open({{"id", 8}});
        QCOMPARE(f.composer()->text(), QString());
        f.composer()->set_message_type("note");
        // Conversation 8 gets another text and the other mode, so that the switches below show
        // both being restored together.
        input->insertPlainText(QStringLiteral("یادداشت"));
        f.open({{"id", 7}});
        QCOMPARE(f.composer()->text(), QStringLiteral("Your refund for order 88421 is approved."));
        QCOMPARE(f.composer()->message_type(), QStringLiteral("reply"));
        f.open({{"id", 8}});
        QCOMPARE(f.composer()->text(), QStringLiteral("یادداشت"));
        QCOMPARE(f.composer()->message_type(), QStringLiteral("note"));
        f.open({{"id", 9}});
        QCOMPARE(f.composer()->message_type(), QStringLiteral("reply"));
        // Opening a conversation and typing nothing must not leave an empty draft behind.
        QVERIFY(!f.conversation->drafts().has(9));

        ScriptedReply sent = ScriptedReply::json(R"({"ok":true})");
        // Long enough to open conversation 8 while 7's message is still on its way.
        sent.delay_ms = 300;
        f.server.script("send", sent);
        f.open({{"id", 7}});
        QTest::keyClick(input, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(f.conversation->sending());
        f.open({{"id", 8}});
        QTRY_VERIFY(!f.conversation->sending());
        // The finished send clears the draft of the conversation it came from, 7, although 8 is on
        // screen. Clearing the visible field instead would lose 8's text.
        QVERIFY(!f.conversation->drafts().has(7));
        QCOMPARE(f.composer()->text(), QStringLiteral("یادداشت"));
        QCOMPARE(f.composer()->message_type(), QStringLiteral("note"));
        f.open({{"id", 7}});
        QCOMPARE(f.composer()->text(), QString());
        // Sent where it was written: the field empties and the draft goes.
        f.open({{"id", 8}});
        QTest::keyClick(input, Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(f.composer()->text(), QString());
        QVERIFY(!f.conversation->drafts().has(8));
        QCOMPARE(f.composer()->message_type(), QStringLiteral("reply"));
    }

    // Ctrl+Shift+Return sends too; a sent note returns to reply mode, a
    // failed one keeps its text and its mode.
    void notes_and_failures() {
        ChatFixture f;
        f.script_messages(messages_reply({10}));
        // The first send gets the error and the second the success, so one test covers the failure
        // and the retry.
        f.server.script("send",
                        std::vector{ScriptedReply::json(R"({"ok":false,"error":"خطای سرور"})", 500),
                                    ScriptedReply::json(R"({"ok":true})")});
        f.open();
        f.composer()->set_message_type("note");
        f.composer()->set_text(QStringLiteral("یادداشت"));
        QTest::keyClick(f.page->findChild<ComposerTextEdit*>("messageInput"), Qt::Key_Return,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(box_open(f));
        QCOMPARE(take_boxes(f), boxes({"خطای سرور"}));
        QCOMPARE(f.composer()->text(), QStringLiteral("یادداشت"));
        QCOMPARE(f.composer()->message_type(), QStringLiteral("note"));
        // A second send during the first would be refused, so the retry waits until the failure is
        // over.
        QTRY_VERIFY(!f.conversation->sending());
        QTest::keyClick(f.page->findChild<ComposerTextEdit*>("messageInput"), Qt::Key_Return,
                        Qt::ControlModifier);
        QTRY_COMPARE(f.server.requests_for("send").size(), size_t(2));
        QTRY_COMPARE(f.composer()->message_type(), QStringLiteral("reply"));
        // The mode is read from the request: the composer has already gone back to "reply", but
        // what was sent is still a note.
        QCOMPARE(f.server.requests_for("send").back().form_value("type"), QStringLiteral("note"));
        QVERIFY(f.composer()->text().isEmpty());
        QCOMPARE(f.rows(), 1); // the reply carried no message
    }

    // A send that cannot be made says why and keeps the text: none is
    // open (an unreadable id opened nothing), or one is still on its way.
    void a_send_that_cannot_be_made() {
        ChatFixture f;
        auto* input = f.page->findChild<ComposerTextEdit*>("messageInput");
        f.composer()->set_text(QStringLiteral("سلام"));
        // No conversation has been opened in this fixture yet, so the send has nowhere to go.
        QTest::keyClick(input, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(box_open(f));
        QCOMPARE(take_boxes(f), boxes({"پیام ارسال نشد: گفتگویی باز نیست."}));
        QCOMPARE(f.composer()->text(), QStringLiteral("سلام"));

        ScriptedReply slow_send = ScriptedReply::json(R"({"ok":true})");
        slow_send.delay_ms = 300;
        f.server.script("send", slow_send);
        f.script_messages(messages_reply({10}));
        f.open();
        f.composer()->set_text(QStringLiteral("سلام"));
        QTest::keyClick(input, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(f.conversation->sending());
        // Emitted directly, so the request gets past whatever the composer itself holds back
        // during a send and meets the page's own check.
        Q_EMIT f.composer()->send_requested(QStringLiteral("دوباره"), QStringLiteral("reply"));
        QTRY_VERIFY(box_open(f));
        QCOMPARE(take_boxes(f), boxes({"پیام ارسال نشد: پیام قبلی هنوز در حال ارسال است."}));
        QTRY_VERIFY(!f.conversation->sending());
        // Neither refused attempt reached the server; the single request is the slow one.
        QCOMPARE(f.server.requests_for("send").size(), size_t(1));
    }

    // A send that got no answer may still have been stored: the messages
    // after the newest one shown are asked for at once, and taken as any
    // poll's. It counts as done only when they hold it (the operator's side
    // in the send's kind, exactly its text, newer than that message);
    // otherwise, or when that poll fails too, the failure stands with the
    // draft. A server's error is its answer: nothing is asked.
    void a_send_without_an_answer_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonObject>("stored"); // in the poll after the send; empty: none
        QTest::addColumn<bool>("poll_fails");
        QTest::addColumn<bool>("done");
        const QString text = QStringLiteral("Fish & <chips>");
        // Comes from the operator's side with the right text, so only is_bot can tell it from the
        // operator's own message.
        QJsonObject by_bot = message(12, "operator", text);
        by_bot.insert("is_bot", 1);
        // Ten rows for each of the two failures and one for the server error make 21 in all.
        for (const QString failure : {"time-out", "dropped"}) {
            const auto row = [&](const char* what) -> QTestData& {
                return QTest::newRow(qPrintable(failure + QStringLiteral(", ") + what));
            };
            row("stored") << failure << "reply" << message(12, "operator", text) << false << true;
            row("stored as a note")
                << failure << "note" << message(12, "note", text) << false << true;
            // The server may hand the text back with its characters escaped. It is unescaped
            // before the comparison, so this row still counts as stored.
            row("stored escaped") << failure << "reply"
                                  << message(12, "operator", "Fish &amp; &lt;chips&gt;") << false
                                  << true;
            row("not stored") << failure << "reply" << QJsonObject() << false << false;
            // Lacks only the angle brackets, which a comparison that dropped markup would
            // overlook.
            row("another text") << failure << "reply" << message(12, "operator", "Fish & chips")
                                << false << false;
            // Id 9 lies below 10, the newest shown before the send, so an equal text there is an
            // earlier message and proves nothing about this one.
            row("older than the newest shown")
                << failure << "reply" << message(9, "operator", text) << false << false;
            row("from the visitor")
                << failure << "reply" << message(12, "visitor", text) << false << false;
            row("a reply for a note")
                << failure << "note" << message(12, "operator", text) << false << false;
            row("by the bot") << failure << "reply" << by_bot << false << false;
            // The matching message would be there, but the page cannot learn of it when the poll
            // fails, so the send counts as failed.
            row("the poll fails") << failure << "reply" << message(12, "operator", text) << true
                                  << false;
        }
        // The stored message would match here too; the row passes only if the page does not ask.
        QTest::newRow("server error") << "server error"
                                      << "reply" << message(12, "operator", text) << false << false;
    }
    void a_send_without_an_answer() {
        QFETCH(QString, failure);
        QFETCH(QString, type);
        QFETCH(QJsonObject, stored);
        QFETCH(bool, poll_fails);
        QFETCH(bool, done);
        const QString text = QStringLiteral("Fish & <chips>");
        // The second argument is the poll interval, as in polls_only_while_shown. At 600000 ms the
        // timer stays out of the test, so a second messages request can come only from the send
        // without an answer.
        ChatFixture f(false, 600000, 1);
        f.script_messages(messages_reply({10}));
        f.open();

        // On its own this is a successful reply. The delay or the dropped connection below is what
        // keeps it from the page.
        ScriptedReply send = ScriptedReply::json(
            json_bytes(QJsonObject{{"ok", true}, {"message", message(12, "operator", text)}}));
        QString shown_failure;
        if (failure == "time-out") {
            send.delay_ms = 2500;
            shown_failure = QStringLiteral("مهلت اتصال به سرور تمام شد. دوباره تلاش کنید.");
        } else if (failure == "dropped") {
            send.drop_connection = true;
            shown_failure = QStringLiteral("ارتباط با سرور برقرار نشد.");
        } else {
            send = ScriptedReply::json(R"({"ok":false,"error":"خطای سرور"})", 500);
            shown_failure = QStringLiteral("خطای سرور");
        }
        f.server.script("send", send);
        QJsonArray newer;
        if (!stored.isEmpty()) {
            newer.append(stored);
        }
        // Present in every successful poll, so the poll's messages can be seen to be taken even
        // when the sent one is not among them.
        newer.append(message(13, "visitor", "Thanks"));
        const QJsonObject poll{{"ok", true}, {"messages", newer}, {"has_more", false}};
        f.server.script("messages", poll_fails ? ScriptedReply::json(R"({"ok":false})", 500)
                                               : ScriptedReply::json(json_bytes(poll)));

        QString printed;
        {
            StdoutCapture out;
            f.composer()->set_message_type(type);
            // Sent with a space on each side, while the stored text has none, so the match must
            // use the trimmed text.
            type_and_send(*f.page, QStringLiteral(" ") + text + QStringLiteral(" "));
            // Qt's usual wait is five seconds; ten leave room for the time-out and the poll that
            // follows it.
            QTRY_VERIFY_WITH_TIMEOUT(!f.conversation->sending(), 10000);
            printed = out.text();
        }
        QCOMPARE(f.server.requests_for("send").size(), size_t(1));
        const bool asked = failure != "server error";
        // The extra poll asks after 10, the newest message shown when the send was made.
        QCOMPARE(queries(f, "messages", "after"),
                 asked ? QStringList({"0", "10"}) : QStringList({"0"}));
        // What the poll brings is added whether or not it settles the send. With a stored message
        // two rows join the first and make 3; with none stored only message 13 does and makes 2;
        // after a failed poll it stays at 1.
        const int taken = asked && !poll_fails ? int(newer.size()) : 0;
        QCOMPARE(f.rows(), 1 + taken);
        if (done) {
            QVERIFY(take_boxes(f).isEmpty());
            QVERIFY(f.composer()->text().isEmpty());
            QCOMPARE(f.composer()->message_type(), QStringLiteral("reply"));
            // Message 13 from the same poll, not the sent 12, is now the newest.
            QCOMPARE(f.conversation->last_id(), 13);
            QVERIFY(printed.contains("[Chat] send had no answer but is stored as message 12"));
            // A later poll that brings the same messages shows them once.
            f.poll();
            QTRY_VERIFY(!f.conversation->loading_messages());
            QCOMPARE(f.rows(), 3);
        } else {
            QTRY_VERIFY(box_open(f));
            QCOMPARE(take_boxes(f), QStringList{QStringLiteral("ورزانو: ") + shown_failure});
            // Trimmed for the comparison, as the field may still hold the spaces that were typed.
            QCOMPARE(f.composer()->text().trimmed(), text);
            QCOMPARE(f.composer()->message_type(), type);
        }
    }

    void the_length_limit_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("sent");
        // The limit itself may be sent; one more may not.
        QTest::newRow("2000") << 2000 << true;
        QTest::newRow("2001") << 2001 << false;
    }
    void the_length_limit() {
        QFETCH(int, length);
        QFETCH(bool, sent);
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.open();
        // Persian letters outside the BMP count once each: code points, not UTF-16 units.
        const QString text = QString(QStringLiteral("𝒜")).repeated(length);
        // The spaces and the newline around the text do not count: with them, 2000 letters come to
        // 2003 code points and are still sent. Each letter takes two UTF-16 units, so a check on
        // QString::size() would see 4000 and refuse.
        type_and_send(*f.page, QStringLiteral("  ") + text + QStringLiteral("\n"));
        if (sent) {
            QTRY_COMPARE(f.server.requests_for("send").size(), size_t(1));
            QCOMPARE(f.server.requests_for("send").front().form_value("body"), text);
        } else {
            QTRY_VERIFY(box_open(f));
            QCOMPARE(take_boxes(f), boxes({"متن پیام حداکثر 2000 کاراکتر است."}));
            // The refusal happens on the page, before any request, and the text stays in the field
            // to be shortened.
            QVERIFY(f.server.requests_for("send").empty());
            QCOMPARE(f.composer()->text().trimmed(), text);
        }
        QTRY_VERIFY(!f.conversation->sending());
    }

    // Markup from the server stays text: bodies, names, the typing line.
    void server_markup_stays_text() {
        ChatFixture f;
        QJsonObject reply = messages_reply({});
        reply.insert("messages",
                     QJsonArray{QJsonObject{
                         {"id", 1}, {"sender", "visitor"}, {"body", "<b>bold</b> &amp; more"}}});
        reply.insert("typing", "<i>typing</i>");
        f.script_messages(reply);
        f.open({{"id", 7},
                {"visitor_name", "<img src=x>Sara"},
                {"assigned_user_id", 99},
                {"assigned_name", "<u>Nima</u>"}});
        // The entity is decoded, so "&amp;" becomes "&", while the tags stay as written
        // characters.
        QCOMPARE(f.model()->index(0).data().toString(), QStringLiteral("<b>bold</b> & more"));
        for (const char* name : {"visitorName", "typingLine", "assigneeLabel"}) {
            // QLabel's default format guesses from the content and would render such tags as rich
            // text, so the format is checked as well as the text.
            QCOMPARE(label_named(f, name)->textFormat(), Qt::PlainText);
        }
        QCOMPARE(shown(f, "visitorName"), QStringLiteral("<img src=x>Sara"));
        QCOMPARE(shown(f, "typingLine"), QStringLiteral("<i>typing</i>"));
        QCOMPARE(shown(f, "assigneeLabel"), QStringLiteral("مسئول: <u>Nima</u>"));
    }

    // Both lists can arrive under a second key: a null "members" gives way to "data", and an empty
    // "canned" to "items".
    void members_and_canned() {
        ChatFixture f;
        f.server.script(
            "members",
            ScriptedReply::json(
                R"({"ok":true,"members":null,"data":[{"user_id":9,"name":" Leila "},"x"]})"));
        f.server.script(
            "canned",
            ScriptedReply::json(
                R"({"ok":true,"canned":[],"items":[{"id":3,"shortcode":"/hi","message":"Hi"}]})"));
        f.script_messages(
            with(messages_reply({1}), "conversation", QJsonObject{{"assigned_user_id", 9}}));
        f.open();
        QTRY_VERIFY(f.conversation->members_loaded_once());
        // The entry "x" is not an object and is left out, so one member remains of the two listed.
        QCOMPARE(f.conversation->members().size(), 1);
        // The conversation names only user 9, so the label can be filled in once the members are
        // known; the spaces around " Leila " are gone.
        QTRY_COMPARE(shown(f, "assigneeLabel"), QStringLiteral("مسئول: Leila"));
        QTRY_COMPARE(f.conversation->canned().size(), 1);

        // A members failure shows a box at every opening; a canned failure
        // keeps the list and says nothing.
        f.server.script("members",
                        ScriptedReply::json(R"({"ok":false,"error":"members down"})", 500));
        f.server.script("canned",
                        ScriptedReply::json(R"({"ok":false,"error":"canned down"})", 500));
        f.open();
        QTRY_VERIFY(box_open(f));
        QCOMPARE(take_boxes(f), boxes({"members down"}));
        // Opened again to show that the failure is reported each time and not just the first.
        f.open();
        QTRY_VERIFY(box_open(f));
        QCOMPARE(take_boxes(f), boxes({"members down"}));
        // The item loaded before the failures is still there.
        QCOMPARE(f.conversation->canned().size(), 1);
    }

    void authentication_failures_end_the_session() {
        ChatFixture f;
        QSignalSpy auth(f.conversation.get(), &OpenConversation::auth_failed);
        f.server.script(
            "messages",
            ScriptedReply::json(R"({"ok":false,"error":"expired","code":"token_expired"})", 401));
        f.conversation->open({{"id", 7}});
        // At least once, not exactly once, as more than one request may fail this way at an
        // opening.
        QTRY_VERIFY(auth.size() >= 1);
        QCOMPARE(auth.first().first().toString(), QStringLiteral("expired"));
        // An ended session is announced by the signal alone; a box on top of it would be a second
        // message for the same failure.
        QVERIFY(take_boxes(f).isEmpty());
    }

    // The timer polls while the page is shown, and not while hidden.
    void polls_only_while_shown() {
        // An interval of 80 ms, so that several polls fall within a short test.
        ChatFixture f(false, 80);
        f.script_messages(messages_reply({}));
        f.open();
        QTRY_VERIFY(f.server.requests_for("messages").size() >= 3);
        f.page->hide();
        // Lets a request that was already on its way reach the server before the count is taken.
        spin_event_loop(100);
        const size_t seen = f.server.requests_for("messages").size();
        // More than three intervals of 80 ms, enough for a timer still running to be noticed.
        spin_event_loop(300);
        QCOMPARE(f.server.requests_for("messages").size(), seen);
        f.page->show();
        QTRY_VERIFY(f.server.requests_for("messages").size() > seen);
    }

    void header_and_signals() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        QSignalSpy back(f.page.get(), &ChatPage::back_requested);
        QSignalSpy profile(f.page.get(), &ChatPage::profile_requested);
        f.open({{"id", 31},
                {"visitor_name", "Sara"},
                {"visitor_phone", "+98 912"},
                {"channel", "web"}});
        // Without a ticket_id the badge is built from the conversation's id; once the update below
        // brings one, that is shown as it stands.
        QCOMPARE(shown(f, "referenceBadge"), QStringLiteral("#C-31"));
        QCOMPARE(f.page->findChild<ActionButton*>("statusButton")->text(), QStringLiteral("بستن"));
        QCOMPARE(f.page->findChild<ActionButton*>("statusButton")->property("variant").toString(),
                 QStringLiteral("dangerOutline"));
        // The status is trimmed and its case ignored, so " Closed " switches the button's text and
        // its variant just as "closed" would.
        f.conversation->update({{"status", " Closed "}, {"ticket_id", "#T-9"}});
        QCOMPARE(f.page->findChild<ActionButton*>("statusButton")->text(),
                 QStringLiteral("بازگشایی گفتگو"));
        QCOMPARE(f.page->findChild<ActionButton*>("statusButton")->property("variant").toString(),
                 QStringLiteral("secondary"));
        QCOMPARE(shown(f, "referenceBadge"), QStringLiteral("#T-9"));
        f.page->findChild<QToolButton*>("backButton")->click();
        QCOMPARE(back.size(), 1);
        QTest::mouseClick(f.page->findChild<QWidget*>("visitorAvatar"), Qt::LeftButton);
        QCOMPARE(profile.size(), 1);
        // The profile gets the record's visitor fields under short names: visitor_phone arrives as
        // "phone".
        const QJsonObject visitor = profile.first().first().toJsonObject();
        QCOMPARE(visitor.value("name").toString(), QStringLiteral("Sara"));
        QCOMPARE(visitor.value("phone").toString(), QStringLiteral("+98 912"));
        QCOMPARE(visitor.value("channel").toString(), QStringLiteral("web"));
        // The record says nothing about being online, and the profile gets a definite false
        // instead of a missing value.
        QCOMPARE(visitor.value("online"), QJsonValue(false));
        // Against a server the profile gets only what the record holds, never
        // the sample visitor's e-mail or picture.
        QVERIFY(!visitor.contains("email"));
        QVERIFY(!visitor.contains("avatar"));
    }

    // Demo mode: every conversation shows the sample messages with the
    // sample visitor online and member 2 assigned; nothing reaches a server;
    // a sent note shows after 120 ms as a note marked now.
    void demo_mode() {
        ChatFixture f(true);
        f.conversation->open({{"id", 25}, {"visitor_name", "Emma"}});
        QTRY_COMPARE(f.rows(), 9);
        QCOMPARE(f.model()->id(0), 240);
        QCOMPARE(shown(f, "onlineBadge"), QStringLiteral("آنلاین"));
        QVERIFY(shown(f, "assigneeLabel").startsWith(QStringLiteral("مسئول: ")));
        QVERIFY(!shown(f, "assigneeLabel")
                     .endsWith(QStringLiteral("تخصیص‌داده‌نشده")));
        QCOMPARE(f.timeline()->date_pill_before(0), std::optional<QString>("May 15, 2025"));
        // Neither the top nor a poll asks for more: the sample is all there is.
        QVERIFY(f.conversation->has_more());
        // The opening's own tasks must be finished first, so that a zero further down means that
        // nothing new was started.
        QTRY_COMPARE(active_task_count(), 0);
        Q_EMIT f.timeline()->top_overscrolled();
        f.poll();
        // Read at once, without waiting: a task begun by the overscroll or the poll would still be
        // counted here.
        QCOMPARE(active_task_count(), 0);
        QCOMPARE(f.rows(), 9);
        f.composer()->set_message_type("note");
        type_and_send(*f.page, QStringLiteral("یادداشت آزمایشی"));
        QTRY_COMPARE(f.rows(), 10);
        const QJsonObject note = f.model()->record(9);
        QCOMPARE(note.value("sender").toString(), QStringLiteral("note"));
        QCOMPARE(note.value("time_label").toString(), QStringLiteral("Now"));
        // The sample's nine messages start at 240, so the sent note gets 240 + 9 = 249.
        QCOMPARE(note.value("id").toInt(), 249);
        QCOMPARE(f.composer()->message_type(), QStringLiteral("reply"));
        QTRY_COMPARE(active_task_count(), 0);
        // Checked again once no task is left, so a second copy of the note added late would be
        // seen.
        QCOMPARE(f.rows(), 10);
        // Covers the whole test, opening and sending included.
        QCOMPARE(f.server.request_count(), 0);
    }
};

QTEST_MAIN(ChatPageTest)
#include "test_chat_page.moc"
