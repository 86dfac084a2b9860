// The AI panel beside the conversation, against the scripted server: both
// texts asked for together, each landing on its own, every waiting, empty,
// invalid and failure text, and nothing of one conversation in another's.

#include "app/pages/chat/ai_assistant_panel.h"
#include "chat_fixture.h"
#include "chat_tools_support.h"
#include "support/shown_text.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>

using namespace chat_tools;

namespace {

// Drives the chat page's AI panel through its widgets and checks the two labels, the requests sent
// and the composer. Showing the panel from the more menu sends a summary and a suggestion request
// for the open conversation, and each reply fills its own label. Replies must therefore be
// scripted before the panel is shown. Label texts are compared as shown_text() gives them, and
// checks that nothing more happens first let the event loop run for a while.
const QString CHOOSE = QStringLiteral("یک گفتگو را انتخاب کنید.");
// The waiting texts stand in the labels from the request until its reply lands. After an expired
// session the summary keeps its waiting text.
const QString SUMMARY_WAITING = QStringLiteral("در حال تهیه خلاصه گفتگو...");
const QString SUGGESTION_WAITING =
    QStringLiteral("در حال آماده‌سازی پاسخ پیشنهادی...");
// The same menu entry carries one text or the other, so the text read before choosing tells
// whether the panel was hidden or shown.
const QString SHOW = QStringLiteral("نمایش دستیار هوش مصنوعی");
const QString HIDE = QStringLiteral("پنهان کردن دستیار هوش مصنوعی");

// Looked up by object name, as the labels below are; renaming the widget in the page makes this
// return null.
AIAssistantPanel* panel(ChatFixture& f) {
    return f.page->findChild<AIAssistantPanel*>("aiAssistantPanel");
}
QLabel* summary(ChatFixture& f) {
    return f.page->findChild<QLabel*>("aiSummaryText");
}
QLabel* suggestion(ChatFixture& f) {
    return f.page->findChild<QLabel*>("aiSuggestionText");
}

// The more menu's last entry, chosen; returns its text.
QString toggle_from_more_menu(ChatFixture& f) {
    // The menu is looked for right after the click, so the button must open it without blocking.
    f.page->findChild<QAbstractButton*>("moreButton")->click();
    QMenu* menu = shown_menu(f.page.get(), "moreMenu");
    if (menu == nullptr) {
        // An empty text equals neither SHOW nor HIDE, so a comparison by the caller fails here.
        return QString();
    }
    // Read before choosing, as the choice changes what the entry says next time. The toggle has to
    // stay the menu's last entry.
    const QString text = entries(menu).constLast();
    choose(menu, text);
    (void)QTest::qWaitFor([&f] { return shown_menu(f.page.get(), "moreMenu") == nullptr; });
    return text;
}

// A reply the server holds back for the given milliseconds, which keeps the waiting state up long
// enough to be checked.
ScriptedReply delayed(const QByteArray& body, int ms, int status = 200) {
    ScriptedReply r = ScriptedReply::json(body, status);
    r.delay_ms = ms;
    return r;
}

} // namespace

// Each slot builds its own fixture and server, so the request counts are totals for that slot
// alone and start from zero.
class AIAssistantTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hidden_at_start_then_shown_from_the_more_menu() {
        ChatFixture f;
        // The conversation has no messages, and the AI texts are asked for all the same.
        f.script_messages(messages_reply({}));
        f.server.script(
            "ai_summarize",
            delayed(R"({"ok":true,"summary":"مشتری پرداخت کرده ولی سفارش ثبت نشده."})", 300));
        f.server.script(
            "ai_suggest",
            delayed(R"({"ok":true,"text":"Sorry about that! I will check the payment."})", 300));
        f.open();
        QVERIFY(!panel(f)->isVisible());
        QCOMPARE(shown_text(summary(f)->text()), CHOOSE);
        QCOMPARE(shown_text(suggestion(f)->text()), CHOOSE);
        // Opening a conversation with the panel hidden asks for nothing; the labels keep the text
        // for no choice.
        QCOMPARE(f.server.requests_for("ai_summarize").size(), size_t(0));

        QCOMPARE(toggle_from_more_menu(f), SHOW);
        QVERIFY(panel(f)->isVisible());
        QCOMPARE(panel(f)->width(), 330);
        QCOMPARE(shown_text(summary(f)->text()), SUMMARY_WAITING);
        QCOMPARE(shown_text(suggestion(f)->text()), SUGGESTION_WAITING);
        // Both go out before either answers.
        QTRY_COMPARE(f.server.requests_for("ai_summarize").size() +
                         f.server.requests_for("ai_suggest").size(),
                     size_t(2));
        // Both requests have arrived but their replies are held for 300 ms, so the label must
        // still be waiting.
        QCOMPARE(shown_text(summary(f)->text()), SUMMARY_WAITING);
        QCOMPARE(f.server.requests_for("ai_summarize")[0].method, "POST");
        // 7 is the id in the fixture's default record, which open() used above.
        QCOMPARE(f.server.requests_for("ai_summarize")[0].form_value("conversation_id"), "7");
        QCOMPARE(f.server.requests_for("ai_suggest")[0].form_value("conversation_id"), "7");

        QTRY_COMPARE(shown_text(summary(f)->text()), "مشتری پرداخت کرده ولی سفارش ثبت نشده.");
        QTRY_COMPARE(shown_text(suggestion(f)->text()),
                     "Sorry about that! I will check the payment.");
        // Each label takes its direction from its own text: the Persian summary runs right to
        // left, the English suggestion left to right.
        QCOMPARE(summary(f)->layoutDirection(), Qt::RightToLeft);
        QVERIFY(summary(f)->alignment() & Qt::AlignRight);
        QCOMPARE(suggestion(f)->layoutDirection(), Qt::LeftToRight);
        QVERIFY(suggestion(f)->alignment() & Qt::AlignLeft);
        // Plain text keeps any tags in a reply visible as characters instead of formatting the
        // label.
        QCOMPARE(summary(f)->textFormat(), Qt::PlainText);
        QCOMPARE(suggestion(f)->textFormat(), Qt::PlainText);

        // The menu now offers to hide it; hiding keeps the texts and asks nothing.
        QCOMPARE(toggle_from_more_menu(f), HIDE);
        QVERIFY(!panel(f)->isVisible());
        QCOMPARE(shown_text(suggestion(f)->text()), "Sorry about that! I will check the payment.");
        // Gives a stray request time to reach the server before the count.
        spin_event_loop(50);
        QCOMPARE(f.server.requests_for("ai_suggest").size(), size_t(1));
    }

    void replies_data() {
        QTest::addColumn<ScriptedReply>("summary_reply");
        QTest::addColumn<ScriptedReply>("suggestion_reply");
        QTest::addColumn<QString>("summary_text");
        QTest::addColumn<QString>("suggestion_text");
        // A summary of blanks counts as empty, so "text" is used, trimmed to "from text". The
        // suggestion has no such second field: with only "summary" present it reports that nothing
        // was suggested.
        QTest::newRow("summary from text when summary is empty, suggestion with only summary")
            << ScriptedReply::json(R"({"ok":true,"summary":"  ","text":"  from text  "})")
            << ScriptedReply::json(R"({"ok":true,"summary":"not the field read"})") << "from text"
            << "پاسخی برای این گفتگو پیشنهاد نشد.";
        QTest::newRow("nothing in either")
            << ScriptedReply::json(R"({"ok":true})")
            << ScriptedReply::json(R"({"ok":true,"text":" "})")
            << "خلاصه‌ای برای این گفتگو ایجاد نشد."
            << "پاسخی برای این گفتگو پیشنهاد نشد.";
        // The first reply is valid JSON but an array, the second is no JSON at all. Both give the
        // invalid text, which differs from the failure text although the status is 200.
        QTest::newRow("replies that are not JSON objects")
            << ScriptedReply::json(R"(["a summary"])") << ScriptedReply::json("<html>busy</html>")
            << "خلاصه معتبری دریافت نشد."
            << "پاسخ معتبری دریافت نشد.";
        // The suggestion's entity is decoded to "&" while its tags stay as typed characters.
        QTest::newRow("summary fails, suggestion still shows")
            << ScriptedReply::json(R"({"ok":false,"error":"AI down"})", 503)
            << ScriptedReply::json(R"({"ok":true,"text":"<b>Hi</b> &amp; welcome"})")
            << "دریافت خلاصه ناموفق بود."
            << "<b>Hi</b> & welcome";
        // No HTTP status arrives here at all, yet the label shows the same failure text as for an
        // error status.
        ScriptedReply dropped;
        dropped.drop_connection = true;
        QTest::newRow("suggestion's connection drops, summary still shows")
            << ScriptedReply::json(R"({"ok":true,"summary":"خلاصه"})") << dropped << "خلاصه"
            << "دریافت پاسخ پیشنهادی ناموفق بود.";
    }
    void replies() {
        QFETCH(ScriptedReply, summary_reply);
        QFETCH(ScriptedReply, suggestion_reply);
        QFETCH(QString, summary_text);
        QFETCH(QString, suggestion_text);
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.server.script("ai_summarize", summary_reply);
        f.server.script("ai_suggest", suggestion_reply);
        f.open();
        // Showing the panel sends both requests, so the scripts above must already be in place.
        toggle_from_more_menu(f);
        QTRY_COMPARE(shown_text(summary(f)->text()), summary_text);
        QTRY_COMPARE(shown_text(suggestion(f)->text()), suggestion_text);
        spin_event_loop(50);
        // Failures are told inside the panel only; no warning box may open over the page.
        QVERIFY(shown_box(f.page.get()) == nullptr);
    }

    // B opened while A's summary is on its way: A's texts never show, and
    // B's are asked for at once because the panel is shown.
    void another_conversation_while_loading() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        // A handler is used because the reply depends on the conversation asked about, not on the
        // order of requests.
        f.server.set_handler([](const RecordedRequest& r) -> std::optional<ScriptedReply> {
            const bool a = r.form_value("conversation_id") == "7";
            // A's replies take 600 ms and B's 50, so A's arrive when B's texts are already shown.
            // That is the order in which a late reply could overwrite them.
            if (r.action() == "ai_summarize") {
                return delayed(a ? R"({"ok":true,"summary":"summary of A"})"
                                 : R"({"ok":true,"summary":"summary of B"})",
                               a ? 600 : 50);
            }
            // A's suggestion fails, so a late failure text is covered as well as a late summary.
            if (r.action() == "ai_suggest") {
                return a ? delayed(R"({"ok":false,"error":"x"})", 600, 500)
                         : delayed(R"({"ok":true,"text":"reply for B"})", 50);
            }
            return std::nullopt;
        });
        f.open();
        toggle_from_more_menu(f);
        // A's request must have reached the server before the switch, or there would be no late
        // reply to drop.
        QTRY_COMPARE(f.server.requests_for("ai_summarize").size(), size_t(1));
        // Opened directly, not through f.open(), which would wait for the load; the next check
        // wants the labels back at waiting at once.
        f.conversation->open({{"id", 8}, {"visitor_name", "B"}});
        QCOMPARE(shown_text(summary(f)->text()), SUMMARY_WAITING);
        QTRY_COMPARE(shown_text(summary(f)->text()), "summary of B");
        QTRY_COMPARE(shown_text(suggestion(f)->text()), "reply for B");
        QStringList seen;
        QElapsedTimer t;
        t.start();
        // Samples both labels about every 20 ms for 900 ms, past the 600 ms after which A's
        // replies come.
        while (t.elapsed() < 900) {
            seen << shown_text(summary(f)->text()) << shown_text(suggestion(f)->text());
            spin_event_loop(20);
        }
        QVERIFY(!seen.contains("summary of A"));
        QVERIFY(!seen.contains("دریافت پاسخ پیشنهادی ناموفق بود."));
        // One request for A and one for B.
        QCOMPARE(f.server.requests_for("ai_summarize").size(), size_t(2));
    }

    // Its own close button hides it; the more menu shows it again with
    // fresh requests; while hidden, openings ask for nothing.
    void closed_then_shown_again() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.server.script("ai_summarize", ScriptedReply::json(R"({"ok":true,"summary":"one"})"));
        f.server.script("ai_suggest", ScriptedReply::json(R"({"ok":true,"text":"two"})"));
        f.open();
        toggle_from_more_menu(f);
        QTRY_COMPARE(shown_text(suggestion(f)->text()), "two");
        auto* close = panel(f)->findChild<QAbstractButton*>("aiPanelClose");
        QCOMPARE(shown_text(shown_tooltip(*close)), "بستن دستیار هوش مصنوعی");
        close->click();
        QVERIFY(!panel(f)->isVisible());
        // Opened while the panel is hidden, so the summary count stays at the one request made for
        // conversation 7.
        f.open({{"id", 9}});
        spin_event_loop(50);
        QCOMPARE(f.server.requests_for("ai_summarize").size(), size_t(1));
        QCOMPARE(toggle_from_more_menu(f), SHOW);
        QVERIFY(panel(f)->isVisible());
        QTRY_COMPARE(f.server.requests_for("ai_summarize").size(), size_t(2));
        // The two calls run side by side; the second may reach the server later.
        QTRY_COMPARE(f.server.requests_for("ai_suggest").size(), size_t(2));
        // The second request carries the conversation opened in the meantime, not the one the
        // panel last showed.
        QCOMPARE(f.server.requests_for("ai_suggest").at(1).form_value("conversation_id"), "9");
        // Polls bring new messages; the panel is not asked again for them.
        f.script_messages(messages_reply({1, 2}));
        f.poll();
        // The polled messages must be in the model before the count below means anything.
        QTRY_COMPARE(f.rows(), 2);
        spin_event_loop(50);
        QCOMPARE(f.server.requests_for("ai_summarize").size(), size_t(2));
    }

    // A 401 with the code invalid_token is passed on as auth_failed with the server's message. The
    // suggestion's request is separate and still shows its text.
    void an_expired_session_ends_it() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.server.script(
            "ai_summarize",
            ScriptedReply::json(R"({"ok":false,"error":"دوباره وارد شوید","code":"invalid_token"})",
                                401));
        f.server.script("ai_suggest", ScriptedReply::json(R"({"ok":true,"text":"fine"})"));
        QSignalSpy auth(f.conversation.get(), &OpenConversation::auth_failed);
        f.open();
        toggle_from_more_menu(f);
        QTRY_COMPARE(auth.size(), 1);
        QCOMPARE(auth.at(0).at(0).toString(), "دوباره وارد شوید");
        QTRY_COMPARE(shown_text(suggestion(f)->text()), "fine");
        // The expired session is not shown as a summary failure: the label stays at its waiting
        // text.
        QCOMPARE(shown_text(summary(f)->text()), SUMMARY_WAITING);
    }

    // An address longer than the panel is wide wraps inside it; what is
    // shown is still the text, character for character.
    void a_long_run_wraps_inside_the_panel() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        // Well over 120 characters without a space, so wrapping at words alone could not fit it.
        // The closing " ok" marks the end of the text for the wait below.
        const QString address =
            "https://shop.example/orders/10248/receipt?token=" + QString(120, QChar('a')) + " ok";
        f.server.script("ai_summarize",
                        ScriptedReply::json(json_bytes({{"ok", true}, {"summary", address}})));
        f.server.script("ai_suggest", ScriptedReply::json(R"({"ok":true,"text":"fine"})"));
        f.open();
        toggle_from_more_menu(f);
        QTRY_VERIFY(shown_text(summary(f)->text()).endsWith(" ok"));
        // The label's text may hold zero-width spaces as places to break; with those removed it
        // must equal the address exactly.
        QCOMPARE(shown_text(summary(f)->text()).remove(QChar(0x200B)), address);
        // More than three lines high, which shows that the text wrapped and was not cut to one
        // line.
        QTRY_VERIFY(summary(f)->height() > 3 * summary(f)->fontMetrics().height());
        QVERIFY2(summary(f)->geometry().right() < panel(f)->width(),
                 qPrintable(QString::number(summary(f)->geometry().right())));
        // The long text must not widen the panel either.
        QCOMPARE(panel(f)->width(), 330);
    }

    // "Use this reply" replaces the typed text with the suggestion, as a
    // canned reply does, and sends nothing; it is offered only while a
    // suggestion is shown, not over a waiting or failure text.
    void suggestion_into_the_composer() {
        ChatFixture f;
        f.script_messages(messages_reply({}));
        f.server.script("ai_summarize", ScriptedReply::json(R"({"ok":true,"summary":"s"})"));
        f.server.script(
            "ai_suggest",
            std::vector{
                delayed(R"({"ok":true,"text":"  سلام، سفارش &amp; فاکتور ارسال شد.  "})", 300),
                ScriptedReply::json(R"({"ok":false,"error":"down"})", 503)});
        f.open();
        // Text already typed, which the suggestion must replace and not extend.
        f.composer()->set_text("half a reply");
        toggle_from_more_menu(f);
        auto* use = f.page->findChild<QAbstractButton*>("aiUseSuggestion");
        QVERIFY(use);
        QCOMPARE(use->text(), "استفاده از این پاسخ");
        QVERIFY(!use->isVisible()); // still waiting
        QTRY_VERIFY(use->isVisible());
        QVERIFY(use->geometry().right() < panel(f)->width());
        // With no popup the helper saves the page alone; an empty result means the file could not
        // be written.
        QVERIFY(!save_with_popup(*f.page, nullptr, "chat/ai_use_suggestion").isEmpty());
        use->click();
        // The outer blanks are trimmed and "&amp;" has become "&", so the composer gets the text
        // as the label shows it.
        QCOMPARE(f.composer()->text(), "سلام، سفارش & فاکتور ارسال شد.");
        spin_event_loop(100);
        // The text waits in the composer for the operator to send it.
        QCOMPARE(f.server.requests_for("send").size(), size_t(0));

        // Opened again, the suggestion fails: nothing to use.
        f.open({{"id", 8}});
        QTRY_COMPARE(shown_text(suggestion(f)->text()), "دریافت پاسخ پیشنهادی ناموفق بود.");
        // The button was visible for the earlier suggestion and has to go when the new one fails.
        QVERIFY(!use->isVisible());
    }

    // In demo mode both labels say that the feature is off, and no request is made for them.
    void demo_mode_asks_nothing() {
        ChatFixture f(true);
        f.open({{"id", 24}});
        toggle_from_more_menu(f);
        QTRY_COMPARE(shown_text(summary(f)->text()), "خلاصه گفتگو در حالت آزمایشی غیرفعال است.");
        QTRY_COMPARE(shown_text(suggestion(f)->text()),
                     "پاسخ پیشنهادی در حالت آزمایشی غیرفعال است.");
        spin_event_loop(200);
        // Counts requests of every kind, so opening the conversation must not have reached the
        // server either.
        QCOMPARE(f.server.request_count(), 0);
    }
};

QTEST_MAIN(AIAssistantTest)
#include "test_ai_assistant.moc"
