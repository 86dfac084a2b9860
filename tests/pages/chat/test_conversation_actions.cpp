// The chat header's buttons and the quick replies, against the scripted
// server: what each menu offers, what goes on the wire, how each reply is
// read, and which button waits for which request.

#include "app/pages/chat/chat_header.h"
#include "app/pages/chat/message_composer.h"
#include "chat_fixture.h"
#include "chat_tools_support.h"
#include "support/ink.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

using namespace chat_tools;

namespace {

// The status button names what a click will do and not the present state: CLOSE appears on an open
// conversation and REOPEN on a closed one.
const QString CLOSE = QStringLiteral("بستن");
const QString REOPEN = QStringLiteral("بازگشایی گفتگو");

// The defaults describe an open conversation with no priority and no assignee. The values go in as
// given, which lets tests store odd ones such as " Closed " or "urgent".
QJsonObject conversation(const QString& status = "open", const QString& priority = "none",
                         qint64 assigned = 0) {
    return {{"id", 7},
            {"visitor_name", "Sara"},
            {"status", status},
            {"priority", priority},
            {"assigned_user_id", assigned}};
}

// Reads a button or a label by object name. A missing widget or one of another kind gives an empty
// string, so a comparison fails with a message and the test does not crash.
QString text_of(QWidget* page, const char* name) {
    auto* widget = page->findChild<QWidget*>(name);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return shown_text(button->text());
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return shown_text(label->text());
    }
    return QString();
}

QPushButton* button(QWidget* page, const char* name) {
    return page->findChild<QPushButton*>(name);
}

} // namespace

// Each test scripts the replies, opens a conversation, clicks a button of the header or a quick
// reply, and compares three things: the request on the wire, the conversation's record and the
// text shown. Opening a conversation already sends requests, so scripts come before it. A button
// is disabled from the moment its request starts until the reply has been handled, which is why
// waiting for it to be enabled again is the usual sign that the record can be read. Functions
// ending in _data supply the rows for the test of the same name.
class ConversationActionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "status" is the stored value, "action" is both the scripted endpoint and the one expected to
    // be called, and "shown" is the status afterwards. The rows give the rule for reading a reply:
    // a known word decides, wherever it is found, and without one the action asked for counts as
    // done.
    void close_and_reopen_read_the_reply_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown");
        QTest::newRow("close, no status anywhere")
            << "open" << QByteArray(R"({"ok":true})") << "close"
            << "closed";
        // Spaces and capitals are ignored: " CLOSED " is stored as "closed".
        QTest::newRow("close, Closed in capitals")
            << "open" << QByteArray(R"({"ok":true,"status":" CLOSED "})") << "close"
            << "closed";
        // An empty status beside the conversation object does not hide the one inside it.
        QTest::newRow("close, status in the conversation object")
            << "open" << QByteArray(R"({"ok":true,"status":"","conversation":{"status":"Closed"}})")
            << "close"
            << "closed";
        // "archived" is neither open nor closed, so it is not stored; the result is that of the
        // close that was asked for.
        QTest::newRow("close, an unknown word falls back")
            << "open" << QByteArray(R"({"ok":true,"status":"archived"})") << "close"
            << "closed";
        // A known word from the server wins over the request: the close succeeded as a call, yet
        // the conversation stays open.
        QTest::newRow("close, the server keeps it open")
            << "open" << QByteArray(R"({"ok":true,"status":"open"})") << "close"
            << "open";
        QTest::newRow("reopen, no status") << "closed" << QByteArray(R"({"ok":true})") << "reopen"
                                           << "open";
        // The stored " Closed " must be understood too, otherwise the button would offer to close
        // and send the wrong action.
        QTest::newRow("reopen, an unknown word falls back")
            << " Closed " << QByteArray(R"({"ok":true,"conversation":{"status":"pending"}})")
            << "reopen"
            << "open";
        // Since "pending" counts as open, the click sends "close".
        QTest::newRow("an unknown stored status counts as open")
            << "pending" << QByteArray(R"({"ok":true})") << "close"
            << "closed";
    }
    void close_and_reopen_read_the_reply() {
        QFETCH(QString, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, action);
        QFETCH(QString, shown);
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.server.script(action, ScriptedReply::json(reply));
        f.open(conversation(status));
        // There is one button for both directions; the stored status decides which action the
        // click sends.
        button(f.page.get(), "statusButton")->click();
        QTRY_COMPARE(f.server.requests_for(action).size(), size_t(1));
        QCOMPARE(f.server.requests_for(action)[0].form_value("conversation_id"), "7");
        // The request is recorded before its reply has been read. The record is compared only once
        // the button is back, when the reply has been dealt with.
        QTRY_VERIFY(button(f.page.get(), "statusButton")->isEnabled());
        QCOMPARE(f.conversation->record().value("status").toString(), shown);
        const bool closed = shown == "closed";
        QCOMPARE(text_of(f.page.get(), "statusButton"), closed ? REOPEN : CLOSE);
        QCOMPARE(text_of(f.page.get(), "statusBadge"), closed ? "بسته" : "باز");
        // The variant property goes with the state: the outlined danger look while a click would
        // close, the secondary look when it would reopen.
        QCOMPARE(button(f.page.get(), "statusButton")->property("variant").toString(),
                 closed ? "secondary" : "dangerOutline");
    }

    // While one button's request runs only that button waits; a failure
    // shows the box, changes nothing and gives the button back.
    void each_button_waits_for_its_own_request() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        // The failure is held back for 400 ms, long enough to look at the other buttons while this
        // request is still running.
        ScriptedReply slow =
            ScriptedReply::json(R"({"ok":false,"error":"بستن ممکن نشد <b>!</b>"})", 500);
        slow.delay_ms = 400;
        f.server.script("close", slow);
        f.open(conversation());
        QPushButton* status = button(f.page.get(), "statusButton");
        status->click();
        // Checked straight after the click with no event loop in between, so the button must be
        // disabled by the click itself.
        QVERIFY(!status->isEnabled());
        QVERIFY(button(f.page.get(), "assignButton")->isEnabled());
        QVERIFY(button(f.page.get(), "priorityButton")->isEnabled());
        status->click(); // disabled: nothing more goes out
        QTRY_VERIFY(status->isEnabled());
        QCOMPARE(f.server.requests_for("close").size(), size_t(1));
        QTRY_VERIFY(shown_box(f.page.get()));
        // The server's error has to appear as it was sent, with "<b>" as characters in the text.
        QCOMPARE(answer_box(f.page.get()), "ورزانو|بستن ممکن نشد <b>!</b>");
        QCOMPARE(f.conversation->record().value("status").toString(), "open");
        QCOMPARE(text_of(f.page.get(), "statusButton"), CLOSE);
    }

    void an_expired_session_ends_through_the_page() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.server.script("conv_update",
                        ScriptedReply::json(
                            R"({"ok":false,"error":"نشست تمام شد","code":"token_expired"})", 401));
        // The spy is connected before the conversation opens, so no signal can be missed.
        QSignalSpy auth(f.conversation.get(), &OpenConversation::auth_failed);
        f.open(conversation());
        button(f.page.get(), "priorityButton")->click();
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = shown_menu(f.page.get(), "priorityMenu")) != nullptr);
        // The leading spaces are part of the entry: a "●" and two spaces mark the current choice,
        // and four spaces keep the others in line with it.
        QVERIFY(choose(menu, "    زیاد"));
        // An expired token is reported by the signal with the server's message as its argument,
        // and not by the error box that other failures open.
        QTRY_COMPARE(auth.size(), 1);
        QCOMPARE(auth.at(0).at(0).toString(), "نشست تمام شد");
        // Gives a box time to open before its absence is checked.
        spin_event_loop(100);
        QVERIFY(shown_box(f.page.get()) == nullptr);
        QVERIFY(button(f.page.get(), "priorityButton")->isEnabled());
    }

    // A reply that arrives after another conversation has opened changes
    // nothing there, and the button comes back anyway.
    void late_replies_stay_with_their_opening() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        ScriptedReply slow = ScriptedReply::json(R"({"ok":true,"status":"closed"})");
        slow.delay_ms = 400;
        f.server.script("close", slow);
        f.open(conversation());
        button(f.page.get(), "statusButton")->click();
        // The switch must come after the request has reached the server. Only then is there a
        // reply on its way to be late.
        QTRY_COMPARE(f.server.requests_for("close").size(), size_t(1));
        // The new conversation is open too, so a "closed" from the old reply would show both in
        // its record and on the button.
        f.conversation->open({{"id", 8}, {"visitor_name", "Nima"}, {"status", "open"}});
        QTRY_VERIFY(button(f.page.get(), "statusButton")->isEnabled());
        spin_event_loop(50);
        QCOMPARE(f.conversation->record().value("status").toString(), "open");
        QCOMPARE(text_of(f.page.get(), "statusButton"), CLOSE);
    }

    void priority_menu_and_replies_data() {
        // "menu" is the full list of entries expected, "choice" the entry picked from it with its
        // mark, and "sent" the priority expected in the request. "button_text" and "variant"
        // describe the button at the end.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("sent"); // empty: nothing goes out
        QTest::addColumn<QString>("button_text");
        QTest::addColumn<QString>("variant");
        // Shared by the rows whose stored priority is none, is written " None " or is a word not
        // known, as all of these mark the last entry.
        const QStringList none_marked{"    زیاد", "    متوسط", "    کم", "●  بدون اولویت"};
        // The two priorities in this reply disagree. The one in the conversation object is used,
        // trimmed and in lower case, so " HIGH " beats "low".
        QTest::newRow("high from the reply's conversation")
            << "none" << none_marked << "    زیاد"
            << QByteArray(R"({"ok":true,"priority":"low","conversation":{"priority":" HIGH "}})")
            << "high"
            << "اولویت: زیاد"
            << "dangerOutline";
        QTest::newRow("no priority in the reply: the chosen one")
            << "none" << none_marked << "    کم" << QByteArray(R"({"ok":true})") << "low"
            << "اولویت: کم"
            << "secondary";
        // "urgent" is not one of the four priorities, so the button shows what the operator
        // picked.
        QTest::newRow("an unknown word: the chosen one")
            << " None " << none_marked << "    متوسط"
            << QByteArray(R"({"ok":true,"priority":"urgent"})") << "medium"
            << "اولویت: متوسط"
            << "secondary";
        // Choosing the entry that is marked already changes nothing, so no request is made. The
        // capital in the stored "Medium" must not prevent the match.
        QTest::newRow("the current one sends nothing")
            << "Medium" << QStringList{"    زیاد", "●  متوسط", "    کم", "    بدون اولویت"}
            << "●  متوسط" << QByteArray(R"({"ok":true})") << QString() << "اولویت: متوسط"
            << "secondary";
        // The unknown word is treated as no priority throughout: the last entry is marked, and
        // choosing it sends nothing.
        QTest::newRow("an unknown stored word counts as none")
            << "urgent" << none_marked << "●  بدون اولویت" << QByteArray(R"({"ok":true})")
            << QString() << "اولویت: بدون اولویت"
            << "secondary";
    }
    void priority_menu_and_replies() {
        QFETCH(QString, stored);
        QFETCH(QStringList, menu);
        QFETCH(QString, choice);
        QFETCH(QByteArray, reply);
        QFETCH(QString, sent);
        QFETCH(QString, button_text);
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.server.script("conv_update", ScriptedReply::json(reply));
        f.open(conversation("open", stored));
        button(f.page.get(), "priorityButton")->click();
        QMenu* shown = nullptr;
        QTRY_VERIFY((shown = shown_menu(f.page.get(), "priorityMenu")) != nullptr);
        QCOMPARE(entries(shown), menu);
        QVERIFY(choose(shown, choice));
        // The absence of a request cannot be waited for, so the event loop runs for 200 ms and the
        // count is taken afterwards.
        if (sent.isEmpty()) {
            spin_event_loop(200);
            QCOMPARE(f.server.requests_for("conv_update").size(), size_t(0));
        } else {
            QTRY_COMPARE(f.server.requests_for("conv_update").size(), size_t(1));
            const RecordedRequest r = f.server.requests_for("conv_update")[0];
            QCOMPARE(r.form_value("conversation_id"), "7");
            QCOMPARE(r.form_value("priority"), sent);
        }
        QTRY_COMPARE(text_of(f.page.get(), "priorityButton"), button_text);
        // QTEST compares with the data column of that name, which is why "variant" is not fetched
        // above.
        QTEST(button(f.page.get(), "priorityButton")->property("variant").toString(), "variant");
    }

    // The members arrive after the click; the menu then opens by itself
    // with the assignee marked, the placeholder greyed and the online ones
    // named so.
    void assign_menu_waits_for_the_members() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        // The members differ on purpose: the id comes as "id" or "user_id", online as true or 1,
        // one name has spaces around and inside it, and one is empty. In the menu the outer spaces
        // go, the inner ones stay, and the empty name becomes the word for operator.
        ScriptedReply members = ScriptedReply::json(
            R"({"ok":true,"members":[{"id":0,"name":"Unassigned"},{"id":2,"name":" Sara  Ahmadi ","online":true},)"
            R"({"user_id":4,"name":"Nima & Co","online":false},{"id":5,"name":"","online":1}]})");
        members.delay_ms = 300;
        // The replies are used in order: the request made on opening fails, and the one made by
        // the click succeeds.
        f.server.script(
            "members",
            std::vector{ScriptedReply::json(R"({"ok":false,"error":"down"})", 500), members});
        f.open(conversation("open", "none", 4));
        QTRY_VERIFY(shown_box(f.page.get()));
        QCOMPARE(answer_box(f.page.get()), "ورزانو|down");
        // A failure leaves the list empty and not marked as loaded, so the next click asks again
        // and does not open a menu without members.
        QVERIFY(f.conversation->members().isEmpty());
        QVERIFY(!f.conversation->members_loaded_once());

        button(f.page.get(), "assignButton")->click();
        // The members are still 300 ms away, so the menu cannot be open yet. It has to open later
        // without a second click.
        QVERIFY(shown_menu(f.page.get(), "assignMenu") == nullptr);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = shown_menu(f.page.get(), "assignMenu")) != nullptr);
        // One request from opening and one from the click: waiting for the menu does not cause
        // more.
        QCOMPARE(f.server.requests_for("members").size(), size_t(2));
        // No operator is signed in here: nobody to assign to as "me".
        QCOMPARE(entries(menu), (QStringList{"اختصاص به من", "لغو تخصیص", "-", "    Unassigned",
                                             "    Sara  Ahmadi  (آنلاین)", "●  Nima & Co",
                                             "    اپراتور  (آنلاین)"}));
        // Separators are left out, which leaves six flags. "Assign to me" is off as there is no
        // operator, "unassign" is on as member 4 is assigned, the placeholder with id 0 is off,
        // and the three real members are on.
        QList<bool> enabled;
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator()) {
                enabled << a->isEnabled();
            }
        }
        QCOMPARE(enabled, (QList<bool>{false, true, false, true, true, true}));
    }

    // The rows go from the strongest source to the weakest: the conversation object, the fields of
    // the reply itself, then the member who was chosen.
    void assign_reads_the_reply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("shown");
        // The outer id 9 loses to the "3" in the conversation object. That one is a string and
        // must still be stored as the number 3, and its name is trimmed.
        QTest::newRow("from the conversation object")
            << QByteArray(
                   R"({"ok":true,"assigned_user_id":9,"conversation":{"assigned_user_id":"3","assigned_name":" Reza "}})")
            << qint64(3) << "مسئول: Reza";
        QTest::newRow("from the reply itself")
            << QByteArray(R"({"ok":true,"assigned_user_id":3,"assigned_name":"Reza K"})")
            << qint64(3) << "مسئول: Reza K";
        // The bare "ok" leaves only the choice: id 2 and the name from the member list, trimmed
        // outside with its double space kept.
        QTest::newRow("nothing returned: the chosen member")
            << QByteArray(R"({"ok":true})") << qint64(2) << "مسئول: Sara  Ahmadi";
    }
    void assign_reads_the_reply() {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, id);
        QFETCH(QString, shown);
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.server.script(
            "members",
            ScriptedReply::json(R"({"ok":true,"members":[{"id":2,"name":" Sara  Ahmadi "}]})"));
        f.server.script("assign", ScriptedReply::json(reply));
        f.open(conversation());
        QTRY_VERIFY(f.conversation->members_loaded_once());
        button(f.page.get(), "assignButton")->click();
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = shown_menu(f.page.get(), "assignMenu")) != nullptr);
        QVERIFY(choose(menu, "    Sara  Ahmadi"));
        // The button is disabled by the choice itself, before any reply; the next line then waits
        // for the reply to be handled.
        QVERIFY(!button(f.page.get(), "assignButton")->isEnabled());
        QTRY_VERIFY(button(f.page.get(), "assignButton")->isEnabled());
        const RecordedRequest r = f.server.requests_for("assign").at(0);
        QCOMPARE(r.form_value("conversation_id"), "7");
        // The request names the member who was chosen, 2, even in the rows whose reply assigns 3.
        QCOMPARE(r.form_value("user_id"), "2");
        QCOMPARE(f.conversation->record().value("assigned_user_id").toInteger(), id);
        QCOMPARE(text_of(f.page.get(), "assigneeLabel"), shown);
    }

    void an_empty_team_has_one_greyed_entry() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.server.script("members", ScriptedReply::json(R"({"ok":true,"members":[]})"));
        f.open(conversation());
        // An empty list that arrived counts as loaded, unlike a failed request. The click
        // therefore opens the menu from what is there, and the count of one request at the end
        // confirms it.
        QTRY_VERIFY(f.conversation->members_loaded_once());
        button(f.page.get(), "assignButton")->click();
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = shown_menu(f.page.get(), "assignMenu")) != nullptr);
        // The missing members are replaced by a single line saying that the workspace has none.
        // There is no "unassign", as nobody is assigned.
        QCOMPARE(entries(menu),
                 (QStringList{"اختصاص به من", "-", "هیچ عضوی در فضای کاری وجود ندارد"}));
        // The separator is an action too, so the notice is at index 2.
        QVERIFY(!menu->actions().at(2)->isEnabled());
        spin_event_loop(100);
        QCOMPARE(f.server.requests_for("members").size(), size_t(1));
    }

    // A shortcode reads as written beside a Persian reply: "/registered",
    // its slash at the left, in the menu as drawn.
    void a_shortcode_reads_as_written() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        const QJsonArray canned{
            QJsonObject{{"shortcode", "/registered"}, {"message", "سلام، درخواست شما ثبت شد"}}};
        f.server.script("canned",
                        ScriptedReply::json(json_bytes({{"ok", true}, {"canned", canned}})));
        f.open(conversation());
        // The button's menu is built from the loaded replies, so they must be in before the click.
        QTRY_COMPARE(f.conversation->canned().size(), 1);
        f.page->findChild<QAbstractButton*>("cannedMore")->click();
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = shown_menu(f.page.get(), "cannedMenu")) != nullptr);
        QAction* entry = menu->actions().first();
        // The raw text of the action is kept and its characters are searched for by value, so the
        // positions hold whatever else the text contains.
        const QString text = entry->text();
        // Puts a text into the open menu's entry and returns a picture of the menu. drawn_span
        // gets this together with a position in the text and another character, to find where the
        // character at that position is drawn.
        const auto draw = [&](const QString& shown) {
            entry->setText(shown);
            return menu->grab().toImage();
        };
        // Three places are measured: the slash, the letter "r" right after it, and the first
        // letter of the Persian message. From left to right they must stand as message, slash,
        // "r"; a slash drawn to the right of its word would break the order.
        const qsizetype slash = text.indexOf(u'/');
        const InkSpan sign = drawn_span(draw, text, slash, u':');
        const InkSpan letter = drawn_span(draw, text, slash + 1, u'x');
        const InkSpan reply = drawn_span(draw, text, text.indexOf(QChar(0x0633)), QChar(0x0634));
        // Entries stand at the right: each character's right end tells its place.
        QVERIFY2(
            reply.right < sign.right && sign.right < letter.right,
            qPrintable(
                QStringLiteral("%1 %2 %3").arg(reply.right).arg(sign.right).arg(letter.right)));
        menu->close();
    }

    // Quick replies and canned replies replace the typed text; nothing is
    // sent. A long reply is cut in the menu, whole in the editor.
    void replies_replace_the_typed_text() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        // Forty repeats make a reply far too long for a menu entry. Each ends in a space, so the
        // comparison at the end also covers the last character.
        QString long_reply;
        for (int i = 0; i < 40; ++i) {
            long_reply += QStringLiteral("لطفاً چند دقیقه صبر کنید ");
        }
        // The fifth element is not an object and is dropped, hence the count of 4 below. The
        // others cover an HTML entity, an empty shortcode, spaces around both fields and a long
        // text.
        QJsonArray canned{QJsonObject{{"shortcode", "/hi"}, {"message", "Hello &amp; welcome"}},
                          QJsonObject{{"shortcode", ""}, {"message", "  بدون کد  "}},
                          QJsonObject{{"shortcode", " /bye "}, {"message", "  Bye  "}},
                          QJsonObject{{"shortcode", "/wait"}, {"message", long_reply}}, "junk"};
        f.server.script("canned",
                        ScriptedReply::json(json_bytes({{"ok", true}, {"canned", canned}})));
        f.open(conversation());
        QTRY_COMPARE(f.conversation->canned().size(), 4);
        auto* input = f.page->findChild<QTextEdit*>("messageInput");
        input->setPlainText("draft typed by the operator");

        // These two chips are fixed and do not come from the canned replies scripted above, whose
        // texts are all different.
        const QList<QPushButton*> chips = f.page->findChildren<QPushButton*>("quickReply");
        QCOMPARE(chips.size(), 2);
        QCOMPARE(chips[0]->text(), "سلام، درخواست شما ثبت شد");
        QCOMPARE(chips[1]->text(), "لطفاً شماره سفارش را ارسال کنید");
        QCOMPARE(chips[0]->property("variant").toString(), "chip");
        QCOMPARE(chips[0]->layoutDirection(), Qt::RightToLeft);
        chips[1]->click();
        QCOMPARE(input->toPlainText(), "لطفاً شماره سفارش را ارسال کنید");
        // The cursor is left at the end, so typing continues after the inserted reply.
        QCOMPARE(input->textCursor().position(), input->toPlainText().size());

        f.page->findChild<QAbstractButton*>("cannedMore")->click();
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = shown_menu(f.page.get(), "cannedMenu")) != nullptr);
        const QStringList shown = entries(menu);
        // An entry is the shortcode, four spaces and the message, trimmed only as a whole. " /bye
        // " and "  Bye  " thus lose their outer spaces but keep those in the middle: one from the
        // shortcode and two from the message. "&amp;" is shown as "&", and without a shortcode the
        // message stands alone.
        QCOMPARE(shown.mid(0, 3), (QStringList{"/hi    Hello & welcome", "بدون کد",
                                               "/bye "
                                               "    "
                                               "  Bye"}));
        QVERIFY2(shown[3].startsWith("/wait    لطفاً") && shown[3].endsWith("…"),
                 qPrintable(shown[3]));
        // Shortening the text is meant to keep the menu narrow, so its width is checked as well as
        // the ellipsis.
        QVERIFY(menu->width() < 700);
        QVERIFY(choose(menu, "/hi    Hello & welcome"));
        QCOMPARE(input->toPlainText(), "Hello & welcome");
        // The first menu must be gone before the button is clicked again, or shown_menu could
        // return the old one.
        QTRY_VERIFY(shown_menu(f.page.get(), "cannedMenu") == nullptr);
        f.page->findChild<QAbstractButton*>("cannedMore")->click();
        QTRY_VERIFY((menu = shown_menu(f.page.get(), "cannedMenu")) != nullptr);
        // The cut text serves to find the entry, while the full reply is what goes into the
        // editor.
        QVERIFY(choose(menu, shown[3]));
        QCOMPARE(input->toPlainText(), long_reply);
        QCOMPARE(f.server.requests_for("send").size(), size_t(0));
    }

    // Demo mode: every change lands without a pause and nothing reaches a
    // server; the demo members are offered with their placeholder greyed.
    void demo_mode_acts_at_once() {
        ChatFixture f(true);
        f.open({{"id", 24}});
        // The demo conversation is ready once its nine messages are there.
        QTRY_COMPARE(f.rows(), 9);
        QPushButton* status = button(f.page.get(), "statusButton");
        status->click();
        QTRY_COMPARE(text_of(f.page.get(), "statusButton"), REOPEN);
        QCOMPARE(text_of(f.page.get(), "statusBadge"), "بسته");
        // A click on a disabled button is ignored, so the second click has to wait for the first
        // change to finish.
        QTRY_VERIFY(status->isEnabled());
        status->click();
        QTRY_COMPARE(text_of(f.page.get(), "statusButton"), CLOSE);

        button(f.page.get(), "priorityButton")->click();
        // No waiting here: the priority menu needs nothing loaded and is open when click()
        // returns. The assign menu below is polled for, since it depends on the members.
        QMenu* menu = shown_menu(f.page.get(), "priorityMenu");
        QVERIFY(menu);
        QVERIFY(choose(menu, "    زیاد"));
        QTRY_COMPARE(text_of(f.page.get(), "priorityButton"), "اولویت: زیاد");
        QCOMPARE(button(f.page.get(), "priorityButton")->property("variant").toString(),
                 "dangerOutline");

        button(f.page.get(), "assignButton")->click();
        QTRY_VERIFY((menu = shown_menu(f.page.get(), "assignMenu")) != nullptr);
        // The members follow "assign to me", "unassign" and a separator.
        const QStringList all = entries(menu);
        QCOMPARE(all.mid(0, 3), (QStringList{"اختصاص به من", "لغو تخصیص", "-"}));
        const QStringList shown = all.mid(3);
        // A separator is an action and also takes one place in entries(), so the same offset of 3
        // keeps both lists in step: shown[i] belongs to actions[i].
        const QList<QAction*> actions = menu->actions().mid(3);
        QCOMPARE(shown.size(), 6);
        QCOMPARE(shown[0], "    Unassigned");
        QVERIFY(!actions.at(0)->isEnabled());
        QVERIFY2(shown[1].startsWith("●  "), qPrintable(shown[1])); // demo member 2
        QVERIFY(shown[1].endsWith("  (آنلاین)"));
        QVERIFY(!shown[3].endsWith("(آنلاین)")); // member 4 is offline
        QVERIFY(!save_with_popup(*f.page, menu, "chat/demo_menu_assign").isEmpty());
        // The placeholder is drawn greyed; the others in the text colour.
        const QImage drawn = menu->grab().toImage();
        // Gives the lowest brightness in an entry's rectangle, from 0 for black to 255 for white.
        // On a light menu this is the colour of the text: a greyed entry stays above 120, while a
        // normal one goes below 80.
        auto darkest = [&](int row) {
            const QRect area = menu->actionGeometry(actions.at(row));
            int value = 255;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    value = std::min(value, drawn.pixelColor(x, y).value());
                }
            }
            return value;
        };
        QVERIFY2(darkest(0) > 120, qPrintable(QString::number(darkest(0))));
        QVERIFY2(darkest(2) < 80, qPrintable(QString::number(darkest(2))));
        // Cuts the four-character mark column and the online note, leaving the bare name that the
        // header's label should show.
        const QString third = shown[2].mid(4).remove("  (آنلاین)");
        QVERIFY(choose(menu, shown[2]));
        QTRY_COMPARE(f.conversation->record().value("assigned_user_id").toInteger(), 3);
        QCOMPARE(text_of(f.page.get(), "assigneeLabel"), "مسئول: " + third);
        spin_event_loop(150);
        // The pause before this lets a stray request arrive; the opening and all the changes above
        // must have been answered without the server.
        QCOMPARE(f.server.request_count(), 0);
    }

    void more_menu_entries() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        // Both spies are set up before any entry is chosen, as the signals are emitted by the
        // choice.
        QSignalSpy profile(f.page.get(), &ChatPage::profile_requested);
        QSignalSpy ticket(f.page.get(), &ChatPage::ticket_requested);
        f.open({{"id", 7}, {"visitor_name", "Sara"}, {"visitor_phone", "+98 912 000 0000"}});
        auto open_menu = [&] {
            f.page->findChild<QAbstractButton*>("moreButton")->click();
            QMenu* menu = nullptr;
            // The lambda is needed because QTRY_VERIFY returns nothing, while open_menu must
            // return the menu. If the menu does not open, null is returned and the caller's check
            // fails.
            [&] { QTRY_VERIFY((menu = shown_menu(f.page.get(), "moreMenu")) != nullptr); }();
            return menu;
        };
        QMenu* menu = open_menu();
        QVERIFY(menu);
        QCOMPARE(entries(menu), (QStringList{"پروفایل مشتری", "جزئیات تیکت", "-",
                                             "افزودن یادداشت داخلی", "نمایش دستیار هوش مصنوعی"}));
        QVERIFY(choose(menu, "پروفایل مشتری"));
        QCOMPARE(profile.size(), 1);
        // The profile request carries the visitor's data under shorter keys: "visitor_name"
        // becomes "name" and "visitor_phone" becomes "phone".
        const QJsonObject visitor = profile.at(0).at(0).toJsonObject();
        QCOMPARE(visitor.value("name").toString(), "Sara");
        QCOMPARE(visitor.value("phone").toString(), "+98 912 000 0000");

        // The old menu has to close before the next click, otherwise open_menu could return the
        // one that was just used.
        QTRY_VERIFY(shown_menu(f.page.get(), "moreMenu") == nullptr);
        QVERIFY(choose(open_menu(), "جزئیات تیکت"));
        QCOMPARE(ticket.size(), 1);
        // Unlike the profile, the ticket request passes the conversation's record unchanged.
        QCOMPARE(ticket.at(0).at(0).toJsonObject(), f.conversation->record());

        QTRY_VERIFY(shown_menu(f.page.get(), "moreMenu") == nullptr);
        QVERIFY(choose(open_menu(), "افزودن یادداشت داخلی"));
        // The entry sends nothing by itself; it switches the composer to notes, and the visible
        // bar tells the operator so.
        QCOMPARE(f.composer()->message_type(), "note");
        QVERIFY(f.page->findChild<QWidget*>("noteBar")->isVisible());
    }
};

QTEST_MAIN(ConversationActionsTest)
#include "test_conversation_actions.moc"
