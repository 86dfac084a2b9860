// The long conversation the development server adds on request: thousands
// of messages over many days, paged back to the first one.

#include "mock_fixture.h"
#include "options.h"
#include "seed.h"
#include "store.h"

#include <QDate>
#include <QJsonArray>
#include <QSet>
#include <QTest>

// Checks a generated conversation from the flag that asks for it to the pages a client reads. The
// flag test covers only the parsing; the paging test sets the same option directly, finds the
// conversation by its ticket, and joins the pages into one array, oldest first. That array is then
// checked for completeness, order and variety. The last test works on a bare store, without a
// service.
class LongConversationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void flag() {
        QString error;
        const auto parsed = mock::parse_command_line({"--long-conversation", "3000"}, error);
        QVERIFY2(parsed, qPrintable(error));
        QCOMPARE(parsed->service.long_conversation, 3000);
        // A word in place of the number must make the parse fail, and the error must name the flag
        // so that the user knows which argument to correct.
        QVERIFY(!mock::parse_command_line({"--long-conversation", "many"}, error));
        QVERIFY(error.contains("--long-conversation"));
    }

    void pages_back_through_every_message() {
        mock::ServiceOptions options;
        options.long_conversation = 1200;
        auto service = start_service(options);
        ApiClient api(*service);
        QVERIFY(api.login().ok());

        qint64 id = 0;
        // toArray() returns the array by value, so the loop keeps it alive after the reply it came
        // from is gone.
        for (const QJsonValue& row :
             api.get("conversations", {{"per_page", "50"}}).body["conversations"].toArray()) {
            if (row["ticket_id"].toString() == QLatin1String(mock::LONG_CONVERSATION_TICKET)) {
                id = row["id"].toInteger();
            }
        }
        // Zero means that no row matched, so the search must succeed before the id is used in a
        // request.
        QVERIFY2(id != 0, "the long conversation is among the recent ones");

        HttpResult page = api.get("messages", {{"conversation_id", QString::number(id)}});
        QVERIFY(page.ok());
        QVERIFY(page.body["has_more"].toBool());
        QJsonArray all = page.body["messages"].toArray();
        int pages = 1;
        while (page.body["has_more"].toBool()) {
            // The array is kept oldest first, so its first element is the cursor for the next page
            // back.
            const qint64 before = all.first()["id"].toInteger();
            page = api.get("history", {{"conversation_id", QString::number(id)},
                                       {"before", QString::number(before)}});
            QVERIFY(page.ok());
            QJsonArray older = page.body["messages"].toArray();
            QVERIFY(!older.isEmpty());
            // The cursor itself must not come back. A page that reached it would repeat a message,
            // and the cursor might never move on.
            QVERIFY(older.last()["id"].toInteger() < before);
            // The newer messages go behind the older page, which keeps the joined array in
            // ascending order.
            for (const QJsonValue& m : all) {
                older.append(m);
            }
            all = older;
            ++pages;
        }
        QCOMPARE(all.size(), 1200);
        // At least 11 pages for 1200 messages means about 109 or fewer on average, so the loop
        // really did page.
        QVERIFY(pages > 10);

        QSet<QString> senders;
        QSet<QDate> days;
        int files = 0;
        int persian = 0;
        qint64 previous = 0;
        for (const QJsonValue& m : all) {
            // Strictly rising ids rule out duplicates, so together with the count of 1200 they
            // show that no message was returned twice or lost.
            QVERIFY(m["id"].toInteger() > previous);
            previous = m["id"].toInteger();
            // Bot replies share the sender "operator" and differ only by is_bot, so a suffix keeps
            // them apart in the set.
            senders << m["sender"].toString() + (m["is_bot"].toInt() == 1 ? "+bot" : "");
            days << QDateTime::fromString(m["created_at"].toString(), "yyyy-MM-dd HH:mm:ss").date();
            files += m.toObject().contains("attachment_url") ? 1 : 0;
            persian += mock::is_persian(m["body"].toString()) ? 1 : 0;
        }
        QCOMPARE(senders, (QSet<QString>{"visitor", "operator", "operator+bot", "note", "system"}));
        QVERIFY(days.size() >= 20);
        // Integer bounds: 1200 / 10 is 120 and 1200 / 3 is 400, so 121 to 399 files pass. The
        // Persian count below must be 401 to 1199, which leaves at least one other text.
        QVERIFY(files > 1200 / 10 && files < 1200 / 3);
        QVERIFY(persian > 1200 / 3 && persian < 1200);
    }

    // Added once: a state file that has it keeps one copy.
    void added_once() {
        mock::Store store;
        mock::seed_workspace(store);
        const size_t conversations = store.conversations.size();
        mock::add_long_conversation(store, 100);
        mock::add_long_conversation(store, 100);
        QCOMPARE(store.conversations.size(), conversations + 1);
    }
};

QTEST_GUILESS_MAIN(LongConversationTest)
#include "test_long_conversation.moc"
