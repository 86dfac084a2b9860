// Hostile mode: every reply a client reads carries texts, kinds, ids and
// addresses that a careless client would render, open or trip over, while
// the session and the sync cursor still work.

#include "hostile.h"
#include "mock_fixture.h"
#include "store.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace {

// Every value under `value`, depth first, with the key it was found under.
void walk(const QJsonValue& value, const QString& key,
          const std::function<void(const QString&, const QJsonValue&)>& visit) {
    // The value itself is visited before what it holds, and array elements get the key of their
    // array. {"a":["x"]} gives the object under the starting key, then the array under "a", then
    // "x" under "a".
    visit(key, value);
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray()) {
            walk(v, key, visit);
        }
    } else if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            walk(it.value(), it.key(), visit);
        }
    }
}

// Gathers the string values at every depth, including those wrapped in objects or lists of the
// wrong kind. Object keys are not gathered.
QStringList texts_in(const QJsonObject& body) {
    QStringList out;
    walk(body, QString(), [&out](const QString&, const QJsonValue& v) {
        if (v.isString()) {
            out << v.toString();
        }
    });
    return out;
}

// False for an empty list, so a reply that carried no texts fails the checks built on this.
bool any_of(const QStringList& texts, const std::function<bool(const QString&)>& test) {
    return std::any_of(texts.begin(), texts.end(), test);
}

} // namespace

// The slots share one hostile service and one signed-in client. initTestCase() sets up both and
// picks the two conversations that later slots ask for, so it has to succeed first. Requests go
// through get(), which also checks that the outer reply stays a valid object with "ok" true,
// however odd its contents. Qt Test runs the slots in the order they are declared, and the one
// that adds a message to the shared store comes last.
class HostileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<mock::MockService> service_;
    std::unique_ptr<ApiClient> api_;
    // Both ids are kept as decimal text, ready to be put into a query, and are empty until
    // initTestCase() has run.
    QString first_conversation_;
    QString busy_conversation_; // one with a page of messages

    HttpResult get(const QString& action, Fields query = {}) {
        const HttpResult r = api_->get(action, std::move(query));
        // The check macros leave their function with a bare return, which does not compile in a
        // function that returns a value, so they sit in a lambda. A failed check leaves only the
        // lambda: the test is marked as failed, but r is still returned.
        [&] {
            QCOMPARE(r.status, 200);
            QVERIFY2(r.json_object, r.raw.left(200).constData());
            QCOMPARE(r.body.value("ok"), QJsonValue(true));
        }();
        return r;
    }

private Q_SLOTS:
    void initTestCase() {
        mock::ServiceOptions options;
        options.hostile = true;
        service_ = start_service(options);
        api_ = std::make_unique<ApiClient>(*service_);
        // The session's fields keep their kinds: a client can sign in.
        const HttpResult login = api_->login();
        QVERIFY(login.ok());
        QVERIFY(!api_->token.isEmpty());
        QVERIFY(login.body["user"]["id"].isDouble());
        QVERIFY(login.body["workspace"]["id"].isDouble());
        // toString() gives an empty string for a number, so this holds only when the count was
        // sent as text.
        QCOMPARE(login.body["total_unread"].toString().isEmpty(), false);
        // The first record whose id the server sent as a number.
        for (const QJsonValue& c :
             get("conversations", {{"status", "all"}}).body["conversations"].toArray()) {
            // Skips the zero id and ids of other kinds; the isEmpty() test keeps the first match
            // while the loop runs on.
            if (c["id"].isDouble() && c["id"].toInteger() > 0 && first_conversation_.isEmpty()) {
                first_conversation_ = QString::number(c["id"].toInteger());
            }
        }
        QVERIFY(!first_conversation_.isEmpty());
        // The store belongs to the running service and is read here directly, so its mutex is held
        // while the messages are counted.
        std::lock_guard lock(service_->store().mutex);
        // Counts messages by conversation id. QMap keeps its keys sorted, so lastKey() below is
        // the highest id.
        QMap<qint64, int> lines;
        for (const mock::Message& m : service_->store().messages) {
            ++lines[m.conversation_id];
        }
        lines.remove(lines.lastKey()); // the gallery, whose records all keep their kinds
        // Dereferencing a QMap iterator gives the value, so this compares counts and not ids. With
        // {3: 5, 7: 14, 9: 20}, 9 has just been removed, 14 is the largest count left and the id
        // kept is "7".
        const auto busiest = std::max_element(lines.begin(), lines.end());
        // The chat case needs a list long enough to show every wrong kind.
        QVERIFY(*busiest >= 12);
        busy_conversation_ = QString::number(busiest.key());
    }
    void cleanupTestCase() {
        // The client was built on the service, so it goes first.
        api_.reset();
        service_.reset();
    }

    // Each list of records holds records in every wrong kind, a repeated id,
    // a zero id and entries that are not objects.
    void lists_hold_every_wrong_kind_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("list");
        QTest::newRow("inbox") << "conversations"
                               << "conversations";
        QTest::newRow("chat") << "messages"
                              << "messages";
        QTest::newRow("members") << "members"
                                 << "members";
        // The action and the key of its list differ here, which is why the table has a column for
        // each.
        QTest::newRow("dashboard operators") << "reports"
                                             << "operators";
    }
    void lists_hold_every_wrong_kind() {
        QFETCH(QString, action);
        QFETCH(QString, list);
        Fields query{{"status", "all"}, {"per_page", "50"}};
        if (action == "messages") {
            // Replaces the query above, so that the chat case reads the conversation picked for
            // its many messages.
            query = {{"conversation_id", busy_conversation_}};
        }
        const QJsonArray records = get(action, query).body[list].toArray();
        QVERIFY(records.size() > 8);
        // These gather over the whole list: each kind has to turn up in some record, not all of
        // them in the same one.
        bool persian_id = false, text_as_object = false, value_in_list = false, null = false;
        int non_objects = 0, zero_ids = 0;
        QMap<qint64, int> ids;
        for (const QJsonValue& v : records) {
            if (!v.isObject()) {
                ++non_objects;
                continue;
            }
            const QJsonObject r = v.toObject();
            const QJsonValue id = r["id"];
            // The pattern takes Persian digits only: "۱۲" matches and "12" does not.
            persian_id |= id.isString() && id.toString().contains(QRegularExpression("^[۰-۹]+$"));
            if (id.isDouble()) {
                // Only ids sent as numbers are counted, so the same id sent once as a number and
                // once as text is no repeat.
                ids[id.toInteger()] += 1;
                zero_ids += id.toInteger() == 0;
            }
            for (auto it = r.begin(); it != r.end(); ++it) {
                // Three ways a field can have the wrong kind: its text wrapped in an object, its
                // value wrapped in a list of one, or null. The id is left out of the null check.
                text_as_object |= it.value().isObject() && it.value().toObject()["text"].isString();
                value_in_list |= it.value().isArray() && it.value().toArray().size() == 1;
                null |= it.key() != "id" && it.value().isNull();
            }
        }
        QVERIFY(persian_id);
        QVERIFY(text_as_object);
        QVERIFY(value_in_list);
        QVERIFY(null);
        QVERIFY(zero_ids >= 1);
        // The iterators give the counts, so {4: 1, 5: 2} passes because id 5 came twice.
        QVERIFY(std::any_of(ids.begin(), ids.end(), [](int n) { return n > 1; }));
        QVERIFY(non_objects >= 5);
    }

    void texts_are_markup_references_bidi_and_long() {
        // The texts of three replies go into one list, so each form below may come from any of
        // them.
        QStringList texts = texts_in(get("conversations", {{"status", "all"}}).body);
        texts << texts_in(get("messages", {{"conversation_id", first_conversation_}}).body);
        texts << texts_in(get("canned").body);
        QVERIFY(any_of(texts, [](const QString& t) { return t.contains("<script>"); }));
        QVERIFY(any_of(texts, [](const QString& t) { return t.contains("<b>"); }));
        // An ampersand escaped twice: decoded once it reads "&amp;", so a client that decodes
        // again changes the text.
        QVERIFY(any_of(texts, [](const QString& t) { return t.contains("&amp;amp;"); }));
        // U+202E is the right-to-left override, which turns round the display of the text after
        // it.
        QVERIFY(any_of(texts, [](const QString& t) { return t.contains(QChar(0x202E)); }));
        // QString holds U+0000 like any other character, while code that treats the text as a C
        // string would stop there.
        QVERIFY(any_of(texts, [](const QString& t) { return t.contains(QChar(0x0000)); }));
        QVERIFY(any_of(texts, [](const QString& t) { return t.size() >= 30000; }));
        // Stricter than the check before it: a long text without spaces gives a layout no word gap
        // to break at.
        QVERIFY(any_of(texts, [](const QString& t) {
            return t.size() >= 30000 && !t.contains(QLatin1Char(' '));
        }));
        // The typing line is hostile too.
        const HttpResult chat = get("messages", {{"conversation_id", first_conversation_}});
        QVERIFY(mock::hostile_texts().contains(chat.body["typing"].toString()));
    }

    void counts_come_in_persian_digits() {
        const QRegularExpression persian("^[۰-۹]+$");
        // A count sent as a JSON number gives an empty toString() and fails the match, so the
        // digits have to arrive as text.
        QVERIFY(persian.match(get("badge").body["unread"].toString()).hasMatch());
        const QJsonObject counts = get("conversations").body["counts"].toObject();
        QVERIFY(persian.match(counts["all"].toString()).hasMatch());
        // The sync cursor stays a number; the client could not follow otherwise.
        QVERIFY(get("badge").body["last_message_id"].isDouble());
    }

    void addresses_try_every_escape() {
        QStringList addresses;
        auto collect = [&addresses](const QJsonObject& body) {
            walk(body, QString(), [&addresses](const QString& key, const QJsonValue& v) {
                // walk() hands down the key of an array, so an address wrapped in a list is still
                // found under its own key. One wrapped in an object is seen under the inner key
                // and passed over.
                if (v.isString() && (key.contains("avatar") || key.startsWith("attachment"))) {
                    addresses << v.toString();
                }
            });
        };
        collect(get("conversations", {{"status", "all"}, {"per_page", "100"}}).body);
        collect(get("members").body);
        const QJsonArray all = get("conversations", {{"status", "all"}, {"per_page", "100"}})
                                   .body["conversations"]
                                   .toArray();
        for (const QJsonValue& c : all) {
            // Only a positive numeric id can be asked for, so the malformed records are skipped. A
            // repeated id just adds the same addresses again.
            if (c["id"].isDouble() && c["id"].toInteger() > 0) {
                collect(get("messages", {{"conversation_id", QString::number(c["id"].toInteger())}})
                            .body);
            }
        }
        for (const QString& form :
             {QStringLiteral("javascript:"), QStringLiteral("file:"),
              QStringLiteral("data:text/html"), QStringLiteral("///javascript:"),
              QStringLiteral("..\\..\\"), QStringLiteral("//evil.example/x"),
              QStringLiteral("data:image/png;base64,")}) {
            // Each form has to begin at least one address, and the message names the form that was
            // not found.
            QVERIFY2(any_of(addresses, [&form](const QString& a) { return a.startsWith(form); }),
                     qPrintable(form));
        }
        // Some addresses are still the server's own, so pictures do come through.
        QVERIFY(any_of(addresses,
                       [this](const QString& a) { return a.startsWith(service_->site_base()); }));
    }

    // The newest conversation keeps its kinds and shows one file block for
    // each hostile address, so a client's refusals can be seen one by one.
    void gallery_shows_every_address() {
        // Relies on the list starting with the newest conversation. An empty list would give an
        // empty object, which fails the next check.
        const QJsonObject newest =
            get("conversations", {{"status", "all"}}).body["conversations"][0].toObject();
        QVERIFY(newest["id"].isDouble());
        QVERIFY(newest["visitor_name"].toString().contains("<b>"));
        const QJsonArray messages =
            get("messages", {{"conversation_id", QString::number(newest["id"].toInteger())}})
                .body["messages"]
                .toArray();
        QStringList opened;
        for (const QJsonValue& m : messages) {
            // Leaves out the zero id, entries that are not objects and messages without an address
            // as text.
            if (m["id"].isDouble() && m["id"].toInteger() > 0 && m["attachment_url"].isString()) {
                QCOMPARE(m["attachment"], m["attachment_url"]);
                opened << m["attachment_url"].toString();
            }
        }
        QStringList expected = mock::hostile_addresses();
        // Both lists are sorted because only their contents matter, not their order. Duplicates
        // are removed from opened alone, so hostile_addresses() must not repeat an entry: a, b, b
        // becomes a, b and has to equal the expected a, b.
        opened.sort();
        expected.sort();
        opened.removeDuplicates(); // the repeated id
        QCOMPARE(opened, expected);
    }

    void records_look_the_same_in_every_reply() {
        const QJsonArray first = get("members").body["members"].toArray();
        // The comparison covers kinds as well as values, so a record may not be spoiled in one way
        // now and in another way on the next request.
        QCOMPARE(get("members").body["members"].toArray(), first);
    }

    void sync_delivers_hostile_messages() {
        // Read before the message is posted, so that the new message lies after the cursor.
        const qint64 cursor = get("badge").body["last_message_id"].toInteger();
        {
            // The inner block releases the mutex before the request is sent, so the service is not
            // kept from its store while it answers.
            std::lock_guard lock(service_->store().mutex);
            mock::Message m;
            m.conversation_id = first_conversation_.toLongLong();
            m.sender = QStringLiteral("visitor");
            m.body = mock::hostile_line(true, 1);
            service_->store().post_message(m);
        }
        const HttpResult sync =
            get("sync", {{"last_message_id", QString::number(cursor)}, {"wait", "5"}});
        // The cursor has to move past the old one, or the client would be sent the same message
        // again on its next sync.
        QVERIFY(sync.body["last_message_id"].toInteger() > cursor);
        QVERIFY(sync.body["has_more"].isBool());
        const QJsonArray messages = sync.body["messages"].toArray();
        QVERIFY(!messages.isEmpty());
        QVERIFY(messages.size() > 1); // with the repeated and the zero id and the rest
    }
};

QTEST_GUILESS_MAIN(HostileTest)
#include "test_hostile.moc"
