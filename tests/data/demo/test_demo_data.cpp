/*
 * Checks the demo tables against values written out here, and checks the links between them: names
 * are looked up through demo_member_name, the visitor record is compared with the first
 * conversation, and message times are rebuilt from their labels. Two of the tests run once per row
 * of a table filled by the slot of the same name ending in _data. The tests share no state: each
 * one fetches its tables again, so they can run alone or in another order. The last two edit what
 * they fetched and read again, to show that the edits stayed in their own copy.
 */
#include "app/data/demo/demo_data.h"
#include "app/readers/json_values.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <functional>

// Makes the function type known to QMetaType, which the test table relies on to hold the readers
// in a column. The macro specialises a Qt template, so it stands at global scope, outside the
// anonymous namespace.
Q_DECLARE_METATYPE(std::function<QJsonValue()>)

namespace {

// Looks for one UTF-16 unit from U+0600 to U+06FF, the Arabic block, and stops at the first hit.
// One letter is enough, so mixed text counts as Persian: "AI سلام" gives true at U+0633. The block
// also holds the Arabic comma U+060C. Empty text gives false.
bool has_persian_letters(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) {
            return true;
        }
    }
    return false;
}

// Accepts exactly two words with one space between them, each a capital followed by at least one
// small ASCII letter. "Ab Cd" passes; "Ab", "A Cd" and "Ab Cd Ef" do not.
bool is_latin_name(const QString& text) {
    // Static, so the pattern is built once and shared by later calls.
    static const QRegularExpression re(QStringLiteral("^[A-Z][a-z]+ [A-Z][a-z]+$"));
    return re.match(text).hasMatch();
}

// Keeps the order of the rows and adds one entry per row, so comparing the result with a list
// checks ids, order and row count together. A row that is not an object is not skipped: toObject
// gives an empty object and safe_int gets an undefined value.
QList<qint64> ids_of(const QJsonArray& rows) {
    QList<qint64> out;
    for (const QJsonValue& v : rows) {
        out << safe_int(v.toObject().value("id"));
    }
    return out;
}

} // namespace

// QTest finds the tests through the meta-object and runs the private slots in the order they are
// declared. A failed QCOMPARE or QVERIFY returns from its slot, so the checks after it are not
// reached, but the next slot still runs. Several checks below lean on that to guard the lines
// after them.
class DemoDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void login_payload_is_a_login_reply() {
        const QJsonObject p = DEMO_LOGIN_PAYLOAD();
        QVERIFY(is_json_true(p.value("ok")));
        QCOMPARE(p.value("token").toString(), QString::fromLatin1(DEMO_TOKEN));
        // The comparison above would also pass if the constant and the payload were both empty, so
        // emptiness is ruled out separately.
        QVERIFY(!p.value("token").toString().isEmpty());
        QCOMPARE(safe_int(p.value("expires_in")), qint64(5184000));
        const QJsonObject user = p.value("user").toObject();
        QCOMPARE(safe_int(user.value("id")), qint64(2));
        QVERIFY(is_latin_name(user.value("name").toString()));
        QVERIFY(user.value("email").toString().contains('@'));
        // A missing key reads as Undefined, for which isNull is false, so this asks for the key to
        // be present and to hold null.
        QVERIFY(user.value("avatar").isNull());
        QCOMPARE(user.value("status").toString(), QStringLiteral("online"));
        // Comparing whole objects also fails on an extra or a missing key, which checks on single
        // fields would not notice. The order of the keys plays no part.
        QCOMPARE(p.value("workspace").toObject(),
                 (QJsonObject{{"id", 1}, {"name", "Varzano"}, {"role", "operator"}}));
        QCOMPARE(p.value("permissions").toObject(),
                 (QJsonObject{{"conversations", true}, {"live", true}, {"contacts", true}}));
        QCOMPARE(safe_int(p.value("total_unread")), qint64(8));
        // Member 2 is the operator, so conversation 24 counts as theirs.
        QCOMPARE(user.value("name").toString(), demo_member_name(2));
    }

    // The row column is the index into the conversations array, so the table fixes the order of
    // the conversations as well as their contents. Values must be streamed in the order in which
    // the columns are added.
    void conversations_rows_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QString>("at");
        QTest::addColumn<int>("bot_active");
        QTest::addColumn<QString>("bot_label");
        QTest::addColumn<int>("inbox");
        QTest::addColumn<QString>("inbox_title");
        QTest::addColumn<int>("assigned");
        QTest::addColumn<int>("visitor");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("time_label");
        QTest::addColumn<QString>("priority");
        // The id is wrapped in qint64 because a value must have exactly the type of its column,
        // and a plain 24 is an int. Plain string literals are fine for the QString columns, as the
        // test table converts them.
        QTest::newRow("24") << 0 << qint64(24) << "#C-10248"
                            << "2025-05-15 09:28:00" << 2 << "Human takeover" << 1 << "Support FA"
                            << 2 << 30 << "whatsapp" << true
                            << QStringLiteral("سلام، مشکل پرداخت دارم") << 2 << "09:28"
                            << "High";
        QTest::newRow("25") << 1 << qint64(25) << "#C-10247"
                            << "2025-05-15 09:21:00" << 1 << "AI Bot" << 2 << "Website Chat" << 3
                            << 31 << "web" << true << "I haven't received my order yet." << 1
                            << "09:21"
                            << "Medium";
        QTest::newRow("26") << 2 << qint64(26) << "#C-10246"
                            << "2025-05-15 09:15:00" << 2 << "Human takeover" << 3 << "Telegram"
                            << 4 << 32 << "telegram" << false
                            << QStringLiteral(
                                   "لطفاً راهنمایی کنید، ارور می‌دهد")
                            << 3 << "09:15"
                            << "Medium";
        QTest::newRow("27") << 3 << qint64(27) << "#C-10245"
                            << "2025-05-15 08:54:00" << 1 << "AI Bot" << 4 << "WhatsApp" << 5 << 33
                            << "whatsapp" << true
                            << QStringLiteral("سفارش من کی ارسال می‌شود؟")
                            << 1 << "08:54"
                            << "Low";
        // The one conversation dated 2025-05-14, so its label is a word. The four dated 2025-05-15
        // show the clock time instead: "2025-05-15 09:28:00" gives "09:28". It is also the one row
        // with nothing unread.
        QTest::newRow("28") << 4 << qint64(28) << "#C-10220"
                            << "2025-05-14 18:20:00" << 1 << "AI Bot" << 2 << "Website Chat" << 6
                            << 34 << "web" << false << "Can I change the delivery address?" << 0
                            << "Yesterday"
                            << "Low";
    }
    void conversations_rows() {
        QFETCH(int, row);
        QFETCH(qint64, id);
        QFETCH(QString, ticket);
        QFETCH(QString, at);
        QFETCH(int, bot_active);
        QFETCH(QString, bot_label);
        QFETCH(int, inbox);
        QFETCH(QString, inbox_title);
        QFETCH(int, assigned);
        QFETCH(int, visitor);
        QFETCH(QString, channel);
        QFETCH(bool, online);
        QFETCH(QString, body);
        QFETCH(int, unread);
        QFETCH(QString, time_label);
        QFETCH(QString, priority);

        const QJsonArray rows = DEMO_CONVERSATIONS();
        // Ties the table to the data: a sixth conversation would have no test row and would
        // otherwise go unchecked.
        QCOMPARE(rows.size(), 5);
        const QJsonObject r = rows.at(row).toObject();
        QCOMPARE(safe_int(r.value("id")), id);
        QCOMPARE(r.value("ticket_id").toString(), ticket);
        QCOMPARE(r.value("last_message_at").toString(), at);
        QCOMPARE(safe_int(r.value("bot_active")), qint64(bot_active));
        QCOMPARE(r.value("bot_label").toString(), bot_label);
        QCOMPARE(safe_int(r.value("inbox_id")), qint64(inbox));
        QCOMPARE(r.value("inbox_title").toString(), inbox_title);
        QCOMPARE(safe_int(r.value("assigned_user_id")), qint64(assigned));
        // The name is not a column but is looked up from the assigned id, so a conversation whose
        // id and name disagree fails here. For conversation 24 that is member 2.
        QCOMPARE(r.value("assigned_name").toString(), demo_member_name(assigned));
        QCOMPARE(safe_int(r.value("visitor_id")), qint64(visitor));
        QCOMPARE(r.value("channel").toString(), channel);
        // Compared as a JSON value, because toBool would read a missing key as false and so pass
        // for conversations 26 and 28.
        QCOMPARE(r.value("visitor_online"), QJsonValue(online));
        QCOMPARE(r.value("last_body").toString(), body);
        QCOMPARE(safe_int(r.value("unread")), qint64(unread));
        QCOMPARE(r.value("time_label").toString(), time_label);
        QCOMPARE(r.value("priority").toString(), priority);
        QCOMPARE(r.value("status").toString(), QStringLiteral("open"));
        QCOMPARE(r.value("last_sender").toString(), QStringLiteral("visitor"));
        QVERIFY(r.contains("visitor_avatar") && r.value("visitor_avatar").isNull());
        // Holds in both directions: bot_active 1 needs the label "AI Bot", and a 2, as in
        // conversation 24, needs some other label.
        QCOMPARE(r.value("bot_label").toString() == "AI Bot", bot_active == 1);

        // Persian-script visitors write Persian and have Iranian numbers.
        const QString name = r.value("visitor_name").toString();
        const QString phone = r.value("visitor_phone").toString();
        // The script of the message decides what is expected of the name and the phone number
        // below, so a new row needs no column for it.
        const bool persian = has_persian_letters(body);
        QCOMPARE(has_persian_letters(name), persian);
        if (!persian) {
            QVERIFY2(is_latin_name(name), qPrintable(name));
        }
        // The space belongs to the prefix: without it, "+1" would also accept a number whose
        // country code merely begins with 1.
        QVERIFY2(phone.startsWith(persian ? "+98 " : "+1 "), qPrintable(phone));
        // Asks for a plus sign and at least two groups of digits split by single spaces: "+1 23
        // 45" passes, "+12345" and "+1 23-45" do not.
        static const QRegularExpression grouped(QStringLiteral("^\\+\\d+( \\d+)+$"));
        QVERIFY2(grouped.match(phone).hasMatch(), qPrintable(phone));
    }

    // The rows add up to 2 + 1 + 3 + 1 + 0 = 7, while the login reply carries 8. These are two
    // separate fixed figures, so a change to one row's unread count moves the first check and
    // leaves the second alone.
    void sums_and_the_first_visitor() {
        qint64 unread = 0;
        for (const QJsonValue& row : DEMO_CONVERSATIONS()) {
            unread += safe_int(row.toObject().value("unread"));
        }
        QCOMPARE(unread, qint64(7));
        QCOMPARE(safe_int(DEMO_LOGIN_PAYLOAD().value("total_unread")), qint64(8));

        // The visitor record belongs to the conversation at index 0, whose visitor id is 30. Name
        // and phone are compared with that row instead of being spelt out, so the two tables have
        // to be changed together.
        const QJsonObject first = DEMO_CONVERSATIONS().at(0).toObject();
        const QJsonObject v = DEMO_VISITOR();
        QCOMPARE(safe_int(v.value("id")), qint64(30));
        QCOMPARE(v.value("name").toString(), first.value("visitor_name").toString());
        QCOMPARE(v.value("phone").toString(), first.value("visitor_phone").toString());
        QVERIFY(v.value("email").toString().contains('@'));
        QVERIFY(v.value("avatar").isNull());
        QCOMPARE(v.value("channel").toString(), QStringLiteral("whatsapp"));
        QCOMPARE(v.value("verified"), QJsonValue(true));
        QCOMPARE(v.value("online"), QJsonValue(true));
        // As a JSON value, false has to be stored: a missing key would be Undefined and fail.
        QCOMPARE(v.value("blocked"), QJsonValue(false));
    }

    // Ids are checked first, then sender and time by position, then the contents by index. A
    // message inserted in the middle therefore shifts the lists and the indexes further down.
    void messages_cover_every_sender_and_attachment() {
        const QJsonArray msgs = DEMO_MESSAGES();
        // Also fixes the count at nine, which keeps the loop below inside senders and times, as
        // both have nine entries.
        QCOMPARE(ids_of(msgs), (QList<qint64>{240, 241, 242, 243, 244, 245, 246, 247, 248}));
        const QStringList senders{"visitor", "operator", "system",   "operator", "note",
                                  "visitor", "visitor",  "operator", "visitor"};
        const QStringList times{"09:10", "09:11", "09:11", "09:11", "09:12",
                                "09:13", "09:13", "09:14", "09:14"};
        for (int i = 0; i < msgs.size(); ++i) {
            const QJsonObject m = msgs.at(i).toObject();
            QCOMPARE(m.value("sender").toString(), senders.at(i));
            QCOMPARE(m.value("time_label").toString(), times.at(i));
            // The full timestamp has to agree with the short label: "09:10" becomes "2025-05-15
            // 09:10:00".
            QCOMPARE(m.value("created_at").toString(),
                     QStringLiteral("2025-05-15 ") + times.at(i) + ":00");
        }
        // The index is the message id less 240, so at(4) is the note with id 244. Each call
        // returns an object of its own.
        auto at = [&](int i) { return msgs.at(i).toObject(); };
        QCOMPARE(at(0).value("body").toString(),
                 QStringLiteral("سلام، من پرداخت انجام دادم\nولی هنوز تایید نشده."));
        QCOMPARE(at(0).value("delivered"), QJsonValue(true));
        // The operator greets the visitor by first name, on two lines.
        const QString given = DEMO_VISITOR().value("name").toString().section(' ', 0, 0);
        QVERIFY(at(1).value("body").toString().contains(given));
        QCOMPARE(at(1).value("body").toString().count('\n'), 1);
        QCOMPARE(safe_int(at(1).value("is_bot")), qint64(0));
        QCOMPARE(at(2).value("body").toString(), QStringLiteral("AI Bot joined the conversation"));
        QCOMPARE(at(3).value("body").toString(),
                 QStringLiteral("در حال بررسی وضعیت پرداخت شما هستم."));
        // Messages 1 and 3 both have the sender "operator"; is_bot is what tells the bot's reply
        // from the person's.
        QCOMPARE(safe_int(at(3).value("is_bot")), qint64(1));
        QCOMPARE(
            at(4).value("body").toString(),
            QStringLiteral("پرداخت در درگاه ناموفق بوده.\nنیاز به ارسال مجدد لینک پرداخت دارد."));
        QCOMPARE(at(4).value("operator_name").toString(), demo_member_name(2));
        QCOMPARE(at(5).value("body").toString(),
                 QStringLiteral("این اسکرین‌شات رو می‌فرستم."));

        // One expected attachment, with index as its position in the messages. The size label is a
        // QString because one of them holds a bullet, which the fromLatin1 conversion used for the
        // plain char fields would garble.
        struct Attachment {
            int index;
            const char* path;
            const char* name;
            const char* kind;
            QString size_label;
        };
        const Attachment attachments[] = {
            {6, "demo/IMG_20250515_0913.jpg", "IMG_20250515_0913.jpg", "image", "348 KB"},
            {7, "demo/voice.ogg", "voice.ogg", "audio", QString()},
            {8, "demo/Receipt_10248.pdf", "Receipt_10248.pdf", "pdf",
             QStringLiteral("PDF • 248 KB")},
        };
        for (const Attachment& a : attachments) {
            const QJsonObject m = at(a.index);
            QCOMPARE(m.value("body").toString(), QString());
            QCOMPARE(m.value("attachment").toString(), QString::fromLatin1(a.path));
            // A missing key comes out of toString as an empty string, so the next line alone could
            // not tell whether the key is there.
            QVERIFY(m.contains("attachment_url"));
            QCOMPARE(m.value("attachment_url").toString(), QString());
            QCOMPARE(m.value("attachment_name").toString(), QString::fromLatin1(a.name));
            QCOMPARE(m.value("attachment_kind").toString(), QString::fromLatin1(a.kind));
            // The voice message expects a null QString. Null and empty strings compare equal, so
            // the label may be missing or empty there.
            QCOMPARE(m.value("attachment_size_label").toString(), a.size_label);
        }
        QCOMPARE(at(7).value("duration").toString(), QStringLiteral("0:07"));
        QCOMPARE(safe_int(at(7).value("is_bot")), qint64(0));
        QCOMPARE(at(6).value("delivered"), QJsonValue(true));
    }

    void members_canned_contacts_history_dashboard() {
        const QJsonArray members = DEMO_MEMBERS();
        // Id 0 is the "Unassigned" entry and there is no id 1, so position and id differ: position
        // 1 holds member 2. The online flags below go by position.
        QCOMPARE(ids_of(members), (QList<qint64>{0, 2, 3, 4, 5, 6}));
        const bool online[] = {false, true, true, false, true, false};
        for (int i = 0; i < members.size(); ++i) {
            const QJsonObject m = members.at(i).toObject();
            QCOMPARE(m.value("online"), QJsonValue(online[i]));
            QVERIFY(m.contains("avatar") && m.value("avatar").isNull());
            // "Unassigned" is a single word, which is_latin_name would reject, so the first entry
            // is compared by its text.
            if (i == 0) {
                QCOMPARE(m.value("name").toString(), QStringLiteral("Unassigned"));
            } else {
                QVERIFY(is_latin_name(m.value("name").toString()));
            }
        }
        // No member has id 99; an unknown id gives an empty name.
        QCOMPARE(demo_member_name(99), QString());

        // One comparison of the whole array covers the order, the keys and the texts, and fails on
        // an added reply or an added key.
        QCOMPARE(DEMO_CANNED(),
                 (QJsonArray{
                     QJsonObject{{"id", 1},
                                 {"shortcode", "/registered"},
                                 {"message", QStringLiteral("سلام، درخواست شما ثبت شد")}},
                     QJsonObject{{"id", 2},
                                 {"shortcode", "/order"},
                                 {"message", QStringLiteral("لطفاً شماره سفارش را ارسال کنید")}}}));

        const QJsonArray contacts = CONTACTS();
        QCOMPARE(contacts.size(), 5);
        // This list and the three after it go by contact position and have five entries each,
        // matching the count checked above. A new contact needs an entry in each of them.
        const bool persian[] = {true, true, false, true, false};
        const char* times[] = {"09:21", "Yesterday", "May 14", "May 14", "May 13"};
        const char* channels[] = {"whatsapp", "email", "web", "whatsapp", "email"};
        const QList<QStringList> tags{
            {"VIP", "Refund"}, {"Finance", "Refund"}, {"Technical", "New"}, {"Finance"}, {"VIP"}};
        for (int i = 0; i < contacts.size(); ++i) {
            const QJsonObject c = contacts.at(i).toObject();
            QCOMPARE(has_persian_letters(c.value("name").toString()), persian[i]);
            QVERIFY(c.value("phone").toString().startsWith('+'));
            QCOMPARE(c.value("time").toString(), QString::fromLatin1(times[i]));
            QCOMPARE(c.value("channel").toString(), QString::fromLatin1(channels[i]));
            // Going through QVariant turns the JSON array into a string list. Order counts: "VIP",
            // "Refund" is not equal to "Refund", "VIP".
            QCOMPARE(c.value("tags").toVariant().toStringList(), tags.at(i));
        }
        QCOMPARE(contacts.at(2).toObject().value("preview").toString(),
                 QStringLiteral("The app crashes on startup."));

        const QJsonArray past = PROFILE_HISTORY();
        QCOMPARE(past.size(), 4);
        const char* tickets[] = {"#C-10248", "#C-9981", "#C-9422", "#C-9011"};
        // Member ids, not names: the loop looks the names up, so the history has to follow the
        // member table.
        const qint64 agents[] = {2, 4, 2, 5};
        for (int i = 0; i < past.size(); ++i) {
            const QJsonObject h = past.at(i).toObject();
            QCOMPARE(h.value("ticket").toString(), QString::fromLatin1(tickets[i]));
            QCOMPARE(h.value("agent").toString(), demo_member_name(agents[i]));
            // The first entry is the one with an unread count, and the entries after it must not
            // have the key at all.
            QCOMPARE(h.contains("unread"), i == 0);
            // Undefined is what a missing key reads as, so the first entry must have no
            // "completed" key; a stored false or null would fail. The others need a true.
            QCOMPARE(h.value("completed"),
                     i == 0 ? QJsonValue(QJsonValue::Undefined) : QJsonValue(true));
        }
        QCOMPARE(safe_int(past.at(0).toObject().value("unread")), qint64(2));
        QCOMPARE(past.at(1).toObject().value("preview").toString(),
                 QStringLiteral("درخواست بازگشت وجه دارم"));

        // The series are tied together by position, with seven entries each: index 4 is "Mon 19",
        // with 114 inbound, 96 outbound and 2.2 response hours.
        const QJsonObject d = DASHBOARD();
        QCOMPARE(
            d.value("days").toVariant().toStringList(),
            (QStringList{"Thu 15", "Fri 16", "Sat 17", "Sun 18", "Mon 19", "Tue 20", "Wed 21"}));
        QCOMPARE(d.value("inbound").toArray(), (QJsonArray{72, 88, 64, 96, 114, 104, 91}));
        QCOMPARE(d.value("outbound").toArray(), (QJsonArray{58, 71, 55, 82, 96, 89, 78}));
        QCOMPARE(d.value("response_hours").toArray(),
                 (QJsonArray{3.8, 3.1, 2.9, 2.5, 2.2, 1.8, 2.3}));
    }

    // Every reader hands out its own copy: editing one, even deep inside,
    // leaves what the next reader gets unchanged.
    void readers_copy_data() {
        QTest::addColumn<std::function<QJsonValue()>>("read");
        // Some readers give an object and others an array; wrapping each in QJsonValue gives them
        // one type, so one test body serves them all. The lambda is stored, not its result, so
        // each call reads the table anew.
        QTest::newRow("login payload")
            << std::function<QJsonValue()>([] { return QJsonValue(DEMO_LOGIN_PAYLOAD()); });
        QTest::newRow("conversations")
            << std::function<QJsonValue()>([] { return QJsonValue(DEMO_CONVERSATIONS()); });
        QTest::newRow("messages") << std::function<QJsonValue()>(
            [] { return QJsonValue(DEMO_MESSAGES()); });
        QTest::newRow("visitor") << std::function<QJsonValue()>(
            [] { return QJsonValue(DEMO_VISITOR()); });
        QTest::newRow("members") << std::function<QJsonValue()>(
            [] { return QJsonValue(DEMO_MEMBERS()); });
        QTest::newRow("canned") << std::function<QJsonValue()>(
            [] { return QJsonValue(DEMO_CANNED()); });
        QTest::newRow("contacts") << std::function<QJsonValue()>(
            [] { return QJsonValue(CONTACTS()); });
        QTest::newRow("history") << std::function<QJsonValue()>(
            [] { return QJsonValue(PROFILE_HISTORY()); });
        QTest::newRow("dashboard")
            << std::function<QJsonValue()>([] { return QJsonValue(DASHBOARD()); });
    }
    void readers_copy() {
        QFETCH(std::function<QJsonValue()>, read);
        // Two separate reads: this one stays untouched as the reference, and the next is edited.
        // Qt's JSON containers share their data until one is written to, which is why the test has
        // to make real edits.
        const QJsonValue before = read();
        QJsonValue copy = read();
        if (copy.isObject()) {
            QJsonObject o = copy.toObject();
            // QJsonObject returns its keys sorted, so the same key is edited on each run. The
            // object needs at least one key.
            const QString key = o.keys().first();
            QJsonValue inner = o.value(key);
            if (inner.isObject()) {
                // toObject hands out a copy, so the edited inner object has to be put back into
                // inner and then into o, or the change would be lost.
                QJsonObject io = inner.toObject();
                io.insert("changed", true);
                inner = io;
            } else {
                inner = QStringLiteral("changed");
            }
            o.insert(key, inner);
            o.insert("extra", 1);
            // Makes sure the edit took effect; otherwise the last comparison would pass without
            // having tested anything.
            QVERIFY(o != before.toObject());
        } else {
            QJsonArray a = copy.toArray();
            QJsonObject first = a.at(0).toObject();
            first.insert("id", 999);
            first.insert("body", QStringLiteral("changed"));
            a.replace(0, first);
            // Dropping the last row and adding another keeps the length, so the difference lies in
            // the contents. With the two canned replies, row 0 is edited and row 1 replaced.
            a.removeLast();
            a.append(QStringLiteral("extra"));
            QVERIFY(a != before.toArray());
        }
        // A third read, made after the edits, has to equal the first.
        QCOMPARE(read(), before);
    }

    // The messages the chat page adds locally in demo mode must not reach the
    // table that the next sign-in reads.
    void every_sign_in_starts_from_the_same_messages() {
        QJsonArray timeline = DEMO_MESSAGES();
        // Takes the id after the last demo message, 248, as a message added on the chat page would
        // follow the others.
        timeline.append(QJsonObject{{"id", 249}, {"sender", "operator"}, {"body", "x"}});
        QJsonObject edited = timeline.at(0).toObject();
        edited["body"] = QStringLiteral("edited");
        // The object from at(0) is a copy, so it is written back to change the local timeline.
        timeline[0] = edited;
        // The local timeline has ten messages by now; a fresh read must still have nine, ending at
        // 248 and with its first body unedited.
        QCOMPARE(DEMO_MESSAGES().size(), 9);
        QCOMPARE(ids_of(DEMO_MESSAGES()).last(), qint64(248));
        QVERIFY(DEMO_MESSAGES().at(0).toObject().value("body").toString() != "edited");
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(DemoDataTest)
#include "test_demo_data.moc"
