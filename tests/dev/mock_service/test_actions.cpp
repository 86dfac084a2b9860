// Every action of the development server over real HTTP: the reply members
// the client reads, and the state changes the actions make.

#include "mock_fixture.h"
#include "seed.h"
#include "store.h"

#include <QDate>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Qt Test runs init() and cleanup() around each test function and each data row, so each one gets
// its own server and sign-in. Tests may therefore close, reassign or log out freely without
// affecting the next. The fixed conversation and user ids used below depend on the seeded data, so
// a change to the seed can break these tests without any change in the actions.
class ActionsTest : public SignedInTest {
    Q_OBJECT

    QJsonArray all_conversations(const QString& status = QStringLiteral("all")) {
        QJsonArray out;
        // Pages count from 1, and rows are gathered until has_more is no longer true. A failed
        // request has an empty body, which reads as has_more false, so the walk ends with the rows
        // collected so far instead of looping.
        for (int page = 1;; ++page) {
            const HttpResult r = api_->get(
                "conversations",
                {{"status", status}, {"page", QString::number(page)}, {"per_page", "100"}});
            for (const QJsonValue& v : r.body["conversations"].toArray()) {
                out.append(v);
            }
            if (!r.body["has_more"].toBool()) {
                return out;
            }
        }
    }

private Q_SLOTS:
    void init() { start_signed_in(); }
    void cleanup() { stop_service(); }

    // Each row gives the action, whether it is a POST, its parameters as one flat list of key,
    // value, key, value, and the members that must be present in the reply. Only presence is
    // checked here; the values are the business of the later tests.
    void reply_members_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("post");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QStringList>("members");
        const QStringList session{"user", "workspace", "permissions", "total_unread"};
        QTest::newRow("ping") << "ping" << false << QStringList{} << QStringList{"ok"};
        QTest::newRow("me") << "me" << false << QStringList{} << session;
        QTest::newRow("set_status") << "set_status" << true << QStringList{"status", "offline"}
                                    << QStringList{"status", "user"};
        QTest::newRow("conversations")
            << "conversations" << false
            << QStringList{"status", "all",  "assigned", "all",      "filter",
                           "all",    "page", "1",        "per_page", "50"}
            << QStringList{"conversations", "now",   "counts",  "page",
                           "per_page",      "total", "has_more"};
        QTest::newRow("messages") << "messages" << false
                                  << QStringList{"conversation_id", "1", "after", "0"}
                                  << QStringList{"messages", "has_more", "typing", "visitor",
                                                 "conversation"};
        QTest::newRow("history") << "history" << false
                                 << QStringList{"conversation_id", "1", "before", "100000"}
                                 << QStringList{"messages", "has_more"};
        QTest::newRow("send") << "send" << true << QStringList{"conversation_id", "1",    "body",
                                                               "Hello",           "type", "reply"}
                              << QStringList{"message", "conversation"};
        QTest::newRow("close") << "close" << true << QStringList{"conversation_id", "2"}
                               << QStringList{"status", "conversation"};
        QTest::newRow("reopen") << "reopen" << true << QStringList{"conversation_id", "9"}
                                << QStringList{"status", "conversation"};
        QTest::newRow("assign") << "assign" << true
                                << QStringList{"conversation_id", "3", "user_id", "4"}
                                << QStringList{"assigned_user_id", "assigned_name", "conversation"};
        QTest::newRow("conv_update")
            << "conv_update" << true << QStringList{"conversation_id", "3", "priority", "high"}
            << QStringList{"priority", "conversation"};
        QTest::newRow("members") << "members" << false << QStringList{} << QStringList{"members"};
        QTest::newRow("canned") << "canned" << false << QStringList{} << QStringList{"canned"};
        QTest::newRow("badge") << "badge" << false << QStringList{}
                               << QStringList{"unread", "open"};
        QTest::newRow("reports") << "reports" << false << QStringList{"days", "7"}
                                 << QStringList{"summary", "daily", "operators"};
        QTest::newRow("ai_summarize")
            << "ai_summarize" << true << QStringList{"conversation_id", "1"}
            << QStringList{"summary"};
        QTest::newRow("ai_suggest")
            << "ai_suggest" << true << QStringList{"conversation_id", "1"} << QStringList{"text"};
        QTest::newRow("sync") << "sync" << false << QStringList{"last_message_id", "0", "wait", "0"}
                              << QStringList{"messages", "last_message_id"};
        // Ends only the session on this row's own server; a row added after it would start with a
        // fresh sign-in.
        QTest::newRow("logout") << "logout" << true << QStringList{} << QStringList{"ok"};
    }
    void reply_members() {
        QFETCH(QString, action);
        QFETCH(bool, post);
        QFETCH(QStringList, params);
        QFETCH(QStringList, members);
        Fields fields;
        // Takes the list two entries at a time: {"days", "7"} gives one pair at i = 0 and stops at
        // i = 2. An empty list gives no fields, and a trailing key without a value would be
        // dropped.
        for (int i = 0; i + 1 < params.size(); i += 2) {
            fields.push_back({params[i], params[i + 1]});
        }
        // The same pairs travel in the form body for a POST and in the query for a GET; the action
        // name is in the query either way.
        const HttpResult r = post ? api_->post(action, fields) : api_->get(action, fields);
        QCOMPARE(r.status, 200);
        QVERIFY2(r.json_object, r.raw.constData());
        // Compares type as well as value, so "ok": 1 or "ok": "true" would fail.
        QCOMPARE(r.body["ok"], QJsonValue(true));
        // A prefix test, so that a charset after the media type is accepted.
        QVERIFY(QString::fromStdString(r.content_type).startsWith("application/json"));
        for (const QString& m : members) {
            QVERIFY2(r.body.contains(m), qPrintable(m + " missing from " + r.raw));
        }
    }

    void login_reply_is_a_session() {
        // init() has already signed in once, so this is a second login. It replaces the client's
        // token, and the badge request below runs on the new session.
        const HttpResult r = api_->login();
        QCOMPARE(r.body["token"].toString().size(), 64);
        // Seconds: 30 * 86400 is 2592000, thirty days.
        QCOMPARE(r.body["expires_in"].toInt(), 30 * 86400);
        const QJsonObject user = r.body["user"].toObject();
        // The development account is user 2; the inbox and member list tests below compare against
        // the same id.
        QCOMPARE(user["id"].toInt(), 2);
        QCOMPARE(user["email"].toString(), QStringLiteral("sara@varzano.test"));
        QVERIFY(user["status"] == "online" || user["status"] == "offline");
        QVERIFY(user.contains("avatar"));
        QCOMPARE(r.body["workspace"].toObject()["role"].toString(), QStringLiteral("operator"));
        QVERIFY(r.body["workspace"].toObject()["id"].toInt() > 0);
        QCOMPARE(r.body["permissions"].toObject()["conversations"], QJsonValue(true));
        const HttpResult badge = api_->get("badge");
        // No message is read or sent between the two requests, so the session's total and the
        // badge must agree. The check that follows rules out agreement by absence, since toInt()
        // gives 0 for a missing member on either side.
        QCOMPARE(r.body["total_unread"].toInt(), badge.body["unread"].toInt());
        QVERIFY(badge.body["unread"].toInt() > 0);
    }

    void seed_covers_every_kind() {
        const QJsonArray conversations = all_conversations();
        // A lower bound, so that conversations can be added to the seed without touching this
        // test.
        QVERIFY(conversations.size() >= 60);
        QSet<QString> channels, priorities, statuses;
        bool persian = false, english = false;
        for (const QJsonValue& v : conversations) {
            const QJsonObject c = v.toObject();
            channels << c["channel"].toString();
            priorities << c["priority"].toString();
            statuses << c["status"].toString();
            const QString name = c["visitor_name"].toString();
            persian |= mock::is_persian(name);
            // Counts a name as English when its first character is an ASCII letter. The empty
            // check has to come first, because at(0) needs at least one character.
            english |= !name.isEmpty() && name.at(0).isLetter() && name.at(0).unicode() < 0x80;
            for (const char* key :
                 {"id", "ticket_id", "visitor_name", "visitor_online", "visitor_phone", "last_body",
                  "bot_active", "assigned_name", "inbox_title", "priority", "last_message_at",
                  "unread", "assigned_user_id"}) {
                // Tests for the key and not for a value, because some members may be null: an
                // unassigned conversation has a null assigned_name.
                QVERIFY2(c.contains(key), key);
            }
        }
        QVERIFY(persian && english);
        for (const char* ch : {"web", "whatsapp", "telegram", "tgacc", "email", "instagram"}) {
            // Channels are checked one by one, so further channels may appear in the seed.
            // Priorities and statuses below are compared as whole sets, where an unexpected value
            // fails just as a missing one does.
            QVERIFY2(channels.contains(ch), ch);
        }
        QCOMPARE(priorities, (QSet<QString>{"none", "low", "medium", "high"}));
        QCOMPARE(statuses, (QSet<QString>{"open", "pending", "closed"}));

        QSet<QString> senders, kinds;
        int total = 0;
        bool bot = false;
        for (const QJsonValue& v : conversations) {
            // Messages are expected back although before is 0, so 0 has to mean no upper bound and
            // not ids below zero. One request is made for each conversation and has_more is not
            // followed, which makes the total a lower bound on the seeded messages.
            const HttpResult r =
                api_->get("history",
                          {{"conversation_id", QString::number(v["id"].toInt())}, {"before", "0"}});
            for (const QJsonValue& m : r.body["messages"].toArray()) {
                ++total;
                senders << m["sender"].toString();
                // The flag is the number 1, not a JSON true; toInt() would read a boolean as 0 and
                // the bot check would fail.
                bot |= m["is_bot"].toInt() == 1;
                // Only messages that have the attachment_url member add a kind; otherwise plain
                // messages would put an empty string in the set and break the exact comparison
                // below.
                if (m.toObject().contains("attachment_url")) {
                    kinds << m["attachment_kind"].toString();
                }
            }
        }
        QVERIFY2(total >= 300, qPrintable(QString::number(total)));
        QVERIFY(bot);
        QCOMPARE(senders, (QSet<QString>{"visitor", "operator", "note", "system"}));
        QCOMPARE(kinds, (QSet<QString>{"image", "audio", "pdf", "file"}));
    }

    void attachments_are_served_under_the_site_root() {
        // A bare HTTP client that sends no token, so the files must be reachable without signing
        // in.
        httplib::Client site(service_->origin().toStdString());
        QSet<QString> seen;
        // Stops as soon as four kinds have been found; the id limit ends the search when the seed
        // lacks one, and the count after the loop then fails.
        for (int id = 1; id <= 66 && seen.size() < 4; ++id) {
            const HttpResult r =
                api_->get("history", {{"conversation_id", QString::number(id)}, {"before", "0"}});
            for (const QJsonValue& m : r.body["messages"].toArray()) {
                const QString url = m["attachment_url"].toString();
                // Skips messages without an attachment and kinds already fetched, so one file of
                // each kind is downloaded.
                if (url.isEmpty() || seen.contains(m["attachment_kind"].toString())) {
                    continue;
                }
                seen << m["attachment_kind"].toString();
                QVERIFY(url.startsWith(service_->site_base()));
                QCOMPARE(url, service_->site_base() + m["attachment"].toString());
                // The client already holds the host, so only the path is passed. The fully encoded
                // form keeps percent escapes, which a file name with spaces or non-ASCII letters
                // needs in a request line.
                const auto got = site.Get(QUrl(url).path(QUrl::FullyEncoded).toStdString());
                QVERIFY(got);
                QCOMPARE(got->status, 200);
                QVERIFY(!got->body.empty());
                if (m["attachment_kind"] == "image") {
                    // rfind with position 0 can match only at the start, so this is a prefix test
                    // for the PNG signature. The audio check below does the same for the RIFF
                    // header and also wants a duration text.
                    QVERIFY(got->body.rfind("\x89PNG", 0) == 0);
                }
                if (m["attachment_kind"] == "audio") {
                    QVERIFY(got->body.rfind("RIFF", 0) == 0);
                    QVERIFY(!m["duration"].toString().isEmpty());
                }
            }
        }
        QCOMPARE(seen.size(), 4);
        const auto missing = site.Get("/uploads/0000/none.png");
        QCOMPARE(missing->status, 404);
    }

    void tabs_filter_as_the_inbox_asks_data() {
        // The rows vary one of the two parameters at a time and leave the other at "all", which is
        // what lets the test find the matching count by name.
        QTest::addColumn<QString>("assigned");
        QTest::addColumn<QString>("filter");
        QTest::newRow("all") << "all"
                             << "all";
        QTest::newRow("me") << "me"
                            << "all";
        QTest::newRow("none") << "none"
                              << "all";
        QTest::newRow("unanswered") << "all"
                                    << "unanswered";
        QTest::newRow("unread") << "all"
                                << "unread";
    }
    void tabs_filter_as_the_inbox_asks() {
        QFETCH(QString, assigned);
        QFETCH(QString, filter);
        const HttpResult r = api_->get("conversations", {{"status", "all"},
                                                         {"assigned", assigned},
                                                         {"filter", filter},
                                                         {"page", "1"},
                                                         {"per_page", "100"}});
        QVERIFY(r.ok());
        const QJsonArray rows = r.body["conversations"].toArray();
        // Without this an empty reply would pass, since the checks in the loop would never run.
        QVERIFY(!rows.isEmpty());
        // Sorts after any time stamp that begins with an earlier four-digit year, so the first row
        // always passes the order check. The stamps are compared as text, which follows time only
        // while they are fixed in width with the year first.
        QString previous = QStringLiteral("9999");
        for (const QJsonValue& v : rows) {
            const QJsonObject c = v.toObject();
            if (assigned == "me") {
                QCOMPARE(c["assigned_user_id"].toInt(), 2);
            }
            if (assigned == "none") {
                QCOMPARE(c["assigned_user_id"].toInt(), 0);
                // An unassigned conversation has id 0 and a null name; an empty string would not
                // pass.
                QVERIFY(c["assigned_name"].isNull());
            }
            if (filter == "unanswered") {
                QCOMPARE(c["last_sender"].toString(), QStringLiteral("visitor"));
            }
            if (filter == "unread") {
                QVERIFY(c["unread"].toInt() > 0);
            }
            // Newest activity first.
            QVERIFY(c["last_message_at"].toString() <= previous);
            previous = c["last_message_at"].toString();
        }
        // Picks the count that belongs to the row: "me" and "none" name themselves, while assigned
        // "all" falls back to the filter, giving "unanswered", "unread" or "all".
        const QString key = assigned != "all" ? assigned : filter;
        // Holds only while every match fits on the single page of 100; a larger seed would return
        // 100 rows against a higher count.
        QCOMPARE(r.body["counts"].toObject()[key].toInt(), rows.size());
    }

    void paging_search_and_dashboard_count() {
        const HttpResult first =
            api_->get("conversations", {{"status", "all"}, {"page", "1"}, {"per_page", "50"}});
        const HttpResult second =
            api_->get("conversations", {{"status", "all"}, {"page", "2"}, {"per_page", "50"}});
        QCOMPARE(first.body["conversations"].toArray().size(), 50);
        QCOMPARE(first.body["has_more"], QJsonValue(true));
        // The second page holds what the first left over, so a total of 66 must give 16 rows. This
        // also needs the total to stay at 100 or below, because a full second page cannot hold
        // more than 50.
        QCOMPARE(second.body["conversations"].toArray().size(), first.body["total"].toInt() - 50);
        QVERIFY(first.body["conversations"][0]["id"] != second.body["conversations"][0]["id"]);

        // The search text is taken from a returned row, so the test does not depend on a
        // particular seeded number. At least that row must be found, and each row found must carry
        // the same phone.
        const QString phone = first.body["conversations"][3]["visitor_phone"].toString();
        const HttpResult found = api_->get("conversations", {{"status", "all"}, {"q", phone}});
        QVERIFY(!found.body["conversations"].toArray().isEmpty());
        QCOMPARE(found.body["q"].toString(), phone);
        for (const QJsonValue& v : found.body["conversations"].toArray()) {
            QCOMPARE(v["visitor_phone"].toString(), phone);
        }

        // The dashboard's request: one row, but the count of all of mine.
        const HttpResult mine = api_->get("conversations", {{"status", "open"},
                                                            {"assigned", "me"},
                                                            {"filter", "all"},
                                                            {"page", "1"},
                                                            {"per_page", "1"}});
        QCOMPARE(mine.body["conversations"].toArray().size(), 1);
        // More than one is required because with exactly one, a count of just the rows on this
        // page would pass too.
        QVERIFY(mine.body["counts"]["me"].toInt() > 1);
        // The badge counts the user's conversations separately, and it has to agree with the tab
        // count for open ones.
        QCOMPARE(mine.body["counts"]["me"].toInt(), api_->get("badge").body["assigned"].toInt());
    }

    void messages_load_poll_and_history() {
        const QString id = QStringLiteral("1");
        const HttpResult first = api_->get("messages", {{"conversation_id", id}, {"after", "0"}});
        const QJsonArray page = first.body["messages"].toArray();
        QVERIFY(!page.isEmpty());
        // Strictly rising ids mean oldest first and no repeats. The rest of the test relies on it:
        // last() is taken as the newest id and first() as the oldest.
        for (int i = 1; i < page.size(); ++i) {
            QVERIFY(page[i]["id"].toInt() > page[i - 1]["id"].toInt());
        }
        QCOMPARE(first.body["conversation"]["unread"].toInt(), 0); // reading marks it read
        QCOMPARE(first.body["visitor"]["online"].isBool(), true);
        QCOMPARE(first.body["conversation"]["id"].toInt(), 1);
        const int last = page.last()["id"].toInt();

        // The after bound is exclusive: asking from the newest id must return nothing, or a
        // polling client would receive its last message again and again.
        const HttpResult idle =
            api_->get("messages", {{"conversation_id", id}, {"after", QString::number(last)}});
        QVERIFY(idle.body["messages"].toArray().isEmpty());

        // The body has two spaces at each end and must come back trimmed. Sent as a note, it must
        // be stored with sender "note" and still name the signed-in operator.
        const HttpResult sent = api_->post(
            "send", {{"conversation_id", id}, {"body", "  سلام، بررسی شد  "}, {"type", "note"}});
        const QJsonObject message = sent.body["message"].toObject();
        QCOMPARE(message["sender"].toString(), QStringLiteral("note"));
        QCOMPARE(message["body"].toString(), QStringLiteral("سلام، بررسی شد"));
        QCOMPARE(message["operator_name"].toString(), QStringLiteral("Sara Karimi"));
        QVERIFY(message["id"].toInt() > last);
        QVERIFY(!message["created_at"].toString().isEmpty());

        // Repeats the request that was empty a moment ago; now it must return exactly the message
        // just sent, under the id the send reply gave.
        const HttpResult poll =
            api_->get("messages", {{"conversation_id", id}, {"after", QString::number(last)}});
        QCOMPARE(poll.body["messages"].toArray().size(), 1);
        QCOMPARE(poll.body["messages"][0]["id"], message["id"]);

        // History walks back to the first message without gaps or repeats.
        QSet<int> ids;
        // Starts the set with the first page, so that history overlapping that page is caught as
        // well as history repeating itself.
        for (const QJsonValue& v : page) {
            ids << v["id"].toInt();
        }
        // Each request asks for messages older than the oldest one held. If the first page starts
        // at id 40, the next request uses before=40, and a reply of 20 to 39 moves the bound to
        // 20. The has_more of the first page speaks of these older messages, not of newer ones.
        int before = page.first()["id"].toInt();
        bool more = first.body["has_more"].toBool();
        while (more) {
            const HttpResult h = api_->get(
                "history", {{"conversation_id", id}, {"before", QString::number(before)}});
            const QJsonArray older = h.body["messages"].toArray();
            // An empty page together with has_more would leave the bound where it was and the loop
            // would never end; last() and first() below also need at least one element.
            QVERIFY(!older.isEmpty());
            QVERIFY(older.last()["id"].toInt() < before);
            for (const QJsonValue& v : older) {
                QVERIFY(!ids.contains(v["id"].toInt()));
                ids << v["id"].toInt();
            }
            before = older.first()["id"].toInt();
            more = h.body["has_more"].toBool();
        }
        // One request below the very first message must give an empty page and has_more false,
        // which is how a client learns that it has reached the start.
        const HttpResult rest =
            api_->get("history", {{"conversation_id", id}, {"before", QString::number(before)}});
        QVERIFY(rest.body["messages"].toArray().isEmpty());
        QCOMPARE(rest.body["has_more"], QJsonValue(false));
    }

    void actions_change_the_conversation() {
        // Reads the conversation back with a separate request, so a reply that only echoes the
        // wanted value without storing it does not pass.
        const auto conversation_of = [this](int id) {
            return api_->get("messages", {{"conversation_id", QString::number(id)}})
                .body["conversation"]
                .toObject();
        };
        QCOMPARE(api_->post("close", {{"conversation_id", "5"}}).body["status"].toString(),
                 QStringLiteral("closed"));
        QCOMPARE(conversation_of(5)["status"].toString(), QStringLiteral("closed"));
        QCOMPARE(api_->post("reopen", {{"conversation_id", "5"}})
                     .body.value("conversation")["status"]
                     .toString(),
                 QStringLiteral("open"));

        // Only the user id is sent; the server has to find the name itself, and the read that
        // follows shows that the assignment was stored.
        const HttpResult assigned =
            api_->post("assign", {{"conversation_id", "5"}, {"user_id", "6"}});
        QCOMPARE(assigned.body["assigned_user_id"].toInt(), 6);
        QCOMPARE(assigned.body["assigned_name"].toString(), QStringLiteral("Omid Sharifi"));
        QCOMPARE(conversation_of(5)["assigned_name"].toString(), QStringLiteral("Omid Sharifi"));
        // No user has id 99, and the status must say so instead of storing an assignment to
        // nobody.
        QCOMPARE(api_->post("assign", {{"conversation_id", "5"}, {"user_id", "99"}}).status, 404);

        // The priority is sent with spaces and a capital letter; both the reply and the stored
        // value must be the plain lower-case word.
        QCOMPARE(api_->post("conv_update", {{"conversation_id", "5"}, {"priority", " High "}})
                     .body["priority"]
                     .toString(),
                 QStringLiteral("high"));
        QCOMPARE(conversation_of(5)["priority"].toString(), QStringLiteral("high"));

        // A reply in a closed conversation opens it again.
        api_->post("close", {{"conversation_id", "5"}});
        // No type is sent, and the message must still open the conversation that was closed just
        // before.
        QCOMPARE(api_->post("send", {{"conversation_id", "5"}, {"body", "Back again"}})
                     .body.value("conversation")["status"]
                     .toString(),
                 QStringLiteral("open"));

        QCOMPARE(api_->post("set_status", {{"status", "offline"}}).body["status"].toString(),
                 QStringLiteral("offline"));
        QCOMPARE(api_->get("me").body.value("user")["status"].toString(),
                 QStringLiteral("offline"));
        // Starts false, so a member list without user 2 fails as well. The comparison with a JSON
        // false also rejects an entry that has no online member.
        bool listed_offline = false;
        for (const QJsonValue& m : api_->get("members").body["members"].toArray()) {
            if (m["id"].toInt() == 2) {
                listed_offline = m["online"] == QJsonValue(false);
            }
        }
        QVERIFY(listed_offline);
    }

    void upload_stores_and_serves_the_file_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("kind");
        QTest::newRow("image") << "photo.png"
                               << "image/png"
                               << "image";
        QTest::newRow("voice") << "voice.m4a"
                               << "audio/mp4"
                               << "audio";
        QTest::newRow("pdf") << "Receipt.pdf"
                             << "application/pdf"
                             << "pdf";
        QTest::newRow("other") << "notes.txt"
                               << "text/plain"
                               << "file";
        // The name tries to climb out of the upload folder and comes with no type. It must be
        // filed under the general kind, lose its slashes, and still be served back.
        QTest::newRow("path in the name") << "../../etc/passwd"
                                          << ""
                                          << "file";
    }
    void upload_stores_and_serves_the_file() {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, kind);
        // The name is part of the content, so one row's file cannot pass for another's. For
        // photo.png that makes 15 + 9 + 3000 = 3024 bytes.
        const QByteArray bytes =
            QByteArray("uploaded bytes ") + name.toUtf8() + QByteArray(3000, 'x');
        const HttpResult r = api_->upload(4, name, bytes, type);
        QVERIFY2(r.ok(), r.raw.constData());
        const QJsonObject m = r.body["message"].toObject();
        QCOMPARE(m["sender"].toString(), QStringLiteral("operator"));
        QCOMPARE(m["attachment_kind"].toString(), kind);
        QVERIFY(!m["attachment_name"].toString().contains('/'));
        QVERIFY(!m["attachment_size_label"].toString().isEmpty());
        httplib::Client site(service_->origin().toStdString());
        const auto got =
            site.Get(QUrl(m["attachment_url"].toString()).path(QUrl::FullyEncoded).toStdString());
        QVERIFY(got);
        QCOMPARE(got->status, 200);
        // Compares the whole content, so a truncated or altered file fails.
        QCOMPARE(QByteArray::fromStdString(got->body), bytes);
        // The after bound is exclusive, so one less than the new id makes the uploaded message the
        // first in the reply: for id 400 the request asks after 399.
        const HttpResult poll =
            api_->get("messages",
                      {{"conversation_id", "4"}, {"after", QString::number(m["id"].toInt() - 1)}});
        QCOMPARE(poll.body["messages"][0]["attachment_url"], m["attachment_url"]);
    }

    // One row a day, and each period in another of the forms servers write
    // report figures in.
    void reports_follow_the_period_data() {
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("summary_keys");
        QTest::addColumn<QStringList>("day_keys");
        QTest::addColumn<QStringList>("operator_keys");
        // Each form uses other names for the same figures, so the key lists must be changed
        // together with the server's form for that period.
        const QStringList week_summary{"resolved", "total", "resolution_rate",
                                       "avg_response_seconds"};
        const QStringList week_day{"date", "inbound", "outbound", "avg_response_seconds"};
        const QStringList week_operator{"name", "avatar", "online", "resolved", "satisfaction"};
        const QStringList today_summary{"resolved_count", "total_conversations",
                                        "resolution_percent", "avg_response_minutes"};
        const QStringList today_day{"day", "received", "sent", "avg_response_minutes"};
        const QStringList today_operator{"operator_name", "avatar_url", "status",
                                         "resolved_conversations", "csat"};
        const QStringList quarter_summary{"resolved_conversations", "total", "resolution_percent",
                                          "avg_response_time"};
        const QStringList quarter_day{"label", "inbound_messages", "outbound_messages",
                                      "response_time"};
        const QStringList quarter_operator{"name", "avatar", "status", "resolved_count", "score"};
        QTest::newRow("today") << "1" << 1 << today_summary << today_day << today_operator;
        QTest::newRow("week") << "7" << 7 << week_summary << week_day << week_operator;
        QTest::newRow("month") << "30" << 30
                               << QStringList{"closed_conversations", "total_conversations",
                                              "avg_response_hours"}
                               << QStringList{"date", "incoming", "outgoing", "avg_response_hours"}
                               << QStringList{"user_name", "avatar", "online", "closed", "rating"};
        QTest::newRow("quarter") << "90" << 90 << quarter_summary << quarter_day
                                 << quarter_operator;
        // 365 must give 90 rows and also the quarter's names, so the limit has to be applied
        // before the form is chosen. The same goes for 0, which becomes 1 and takes today's form.
        QTest::newRow("held to 90")
            << "365" << 90 << quarter_summary << quarter_day << quarter_operator;
        QTest::newRow("raised to 1") << "0" << 1 << today_summary << today_day << today_operator;
        // A period without a form of its own uses the week's names but keeps its own length, here
        // 14 rows.
        QTest::newRow("other periods like the week")
            << "14" << 14 << week_summary << week_day << week_operator;
    }
    void reports_follow_the_period() {
        QFETCH(QString, days);
        QFETCH(int, rows);
        QFETCH(QStringList, summary_keys);
        QFETCH(QStringList, day_keys);
        QFETCH(QStringList, operator_keys);
        const HttpResult r = api_->get("reports", {{"days", days}});
        QVERIFY(r.ok());
        const QJsonArray daily = r.body["daily"].toArray();
        QCOMPARE(daily.size(), rows);
        for (const QJsonValue& d : daily) {
            for (const QString& key : day_keys) {
                QVERIFY2(d.toObject().contains(key), qPrintable(key));
            }
        }
        // The period ends today in local time; the server runs in this process, so both sides use
        // the same clock and time zone.
        QCOMPARE(r.body["to"].toString(), QDate::currentDate().toString(Qt::ISODate));
        const QJsonObject summary = r.body["summary"].toObject();
        for (const QString& key : summary_keys) {
            QVERIFY2(summary.contains(key), qPrintable(key));
        }
        const QJsonArray operators = r.body["operators"].toArray();
        // Also makes sure there is a first operator, the one whose keys are checked below.
        QVERIFY(operators.size() >= 5);
        for (const QString& key : operator_keys) {
            QVERIFY2(operators[0].toObject().contains(key), qPrintable(key));
        }
    }

    // The values in each form, as a server of that kind writes them.
    void report_value_forms() {
        const auto reply = [this](const char* days) {
            const HttpResult r = api_->get("reports", {{"days", days}});
            return r.body;
        };
        // Persian digits with the Arabic decimal and thousands separators, and perhaps a percent
        // sign at the end. The anchors make a single ASCII digit fail: ۱۲ matches, 12 does not. A
        // JSON number fails too, because toString() gives an empty string for it and the pattern
        // needs at least one character.
        const QRegularExpression persian(
            QStringLiteral("^[\\x{06F0}-\\x{06F9}\\x{066B}\\x{066C}]+%?$"));
        const QJsonObject today = reply("1");
        for (const char* key : {"resolved_count", "total_conversations", "avg_response_minutes"}) {
            QVERIFY2(persian.match(today["summary"][key].toString()).hasMatch(), key);
        }
        QVERIFY(today["summary"]["resolution_percent"].isString());
        // The day is written as a full time stamp at midnight, not as a bare date.
        QVERIFY(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} 00:00:00$")
                    .match(today["daily"][0]["day"].toString())
                    .hasMatch());
        QVERIFY(persian.match(today["daily"][0]["received"].toString()).hasMatch());
        QVERIFY(persian.match(today["operators"][0]["csat"].toString()).hasMatch());

        const QJsonObject week = reply("7");
        // The week gives the rate as a fraction from 0 to 1, whereas the quarter's percentage must
        // lie above 1: 0.72 in one form, 72 in the other.
        QVERIFY(week["summary"]["resolution_rate"].toDouble() >= 0 &&
                week["summary"]["resolution_rate"].toDouble() <= 1);
        QVERIFY(week["daily"][0]["inbound"].isDouble());

        // A month: counts as texts, dates without leading zeros, hours.
        const QJsonObject month = reply("30");
        QVERIFY(!month["summary"].toObject().contains("resolution_rate"));
        for (const QJsonValue& d : month["daily"].toArray()) {
            // A date such as 2025-3-7 splits into "2025", "3" and "7" and passes; 2025-03-07 fails
            // on its second part.
            const QStringList parts = d["date"].toString().split('-');
            QCOMPARE(parts.size(), 3);
            QVERIFY(!parts[1].startsWith('0') && !parts[2].startsWith('0'));
            // Within one row the count is text while the hours are a JSON number, so a reader has
            // to handle both.
            QVERIFY(d["incoming"].isString() && d["avg_response_hours"].isDouble());
        }
        // Hours may have any number of digits, minutes and seconds exactly two: 0:04:30 matches,
        // 4:30 does not.
        const QRegularExpression clock(QStringLiteral("^\\d+:\\d{2}:\\d{2}$"));
        const QJsonObject quarter = reply("90");
        QVERIFY(clock.match(quarter["summary"]["avg_response_time"].toString()).hasMatch());
        // Commas must separate groups of three: 987 and 1,234 match, 1234 does not.
        QVERIFY(QRegularExpression("^\\d{1,3}(,\\d{3})*$")
                    .match(quarter["summary"]["total"].toString())
                    .hasMatch());
        QVERIFY(quarter["summary"]["resolution_percent"].toDouble() > 1);
        // Ninety rows run from 0 to 89, so this is the last day of the period.
        QVERIFY(clock.match(quarter["daily"][89]["response_time"].toString()).hasMatch());

        // Best operators first.
        for (const auto& [form, key] : {std::pair{week, "resolved"}, std::pair{month, "closed"},
                                        std::pair{quarter, "resolved_count"}}) {
            // The count has another name in each form, which is why the pairs above carry the key
            // along with the reply.
            const QJsonArray operators = form["operators"].toArray();
            for (int i = 1; i < operators.size(); ++i) {
                // Equal neighbours are allowed, so 9, 7, 7, 3 counts as sorted.
                QVERIFY(operators[i][key].toInt() <= operators[i - 1][key].toInt());
            }
        }
    }

    // Before the workspace's first message the days carry a made-up history,
    // so long periods are not empty.
    void long_periods_have_a_history() {
        const HttpResult quarter = api_->get("reports", {{"days", "90"}});
        const QJsonArray daily = quarter.body["daily"].toArray();
        // The first thirty rows are the far end of the period. Each must have a positive number
        // under the name the 90-day form uses; a missing member would read as 0 and fail.
        for (int i = 0; i < 30; ++i) {
            QVERIFY(daily[i]["inbound_messages"].toInt() > 0);
        }
        // The made-up figures must be repeatable: a second request has to give the same days, or a
        // chart would change at each refresh.
        const HttpResult again = api_->get("reports", {{"days", "90"}});
        QCOMPARE(again.body["daily"], quarter.body["daily"]);
    }

    void week_report_counts_messages() {
        const HttpResult week = api_->get("reports", {{"days", "7"}});
        int inbound = 0;
        // Adds up the seven days by the week form's name for received messages; a day without that
        // member would add 0.
        for (const QJsonValue& d : week.body["daily"].toArray()) {
            inbound += d["inbound"].toInt();
        }
        // The bound is on the sum, about three messages a day on average, so single quiet days are
        // allowed.
        QVERIFY(inbound > 20);
        // A positive average needs at least one measured reply time, and the next check at least
        // one resolved conversation, so the week's summary cannot be all zeros.
        QVERIFY(week.body["summary"]["avg_response_seconds"].toInt() > 0);
        QVERIFY(week.body["summary"]["resolved"].toInt() > 0);
    }
};

// Runs the tests on a core application without a GUI, so no display is needed. The moc include
// after it is required because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(ActionsTest)
#include "test_actions.moc"
