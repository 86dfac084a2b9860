/*
 * Checks how the login reply is read into the user, the workspace and the session, and how
 * strictly each kind of value is treated. Ids must be whole numbers or plainly absent, and
 * anything else throws; counts, texts and flags fall back to defaults or are converted. The
 * session reader covers the user and workspace objects too, so a bad id inside either of them
 * makes the whole session fail. Each table feeds JSON text through a small parser helper into the
 * from_dict functions.
 */
#include "app/models/session.h"
#include "app/readers/json_values.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// JSON that does not parse comes out as an empty object, so a broken literal would be tested as an
// empty reply.
QJsonObject object(const char* json) {
    return QJsonDocument::fromJson(json).object();
}
} // namespace

class SessionModelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The avatar column holds a JSON value and not a text, because the user keeps whatever kind
    // the reply sent.
    void user_from_dict_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QJsonValue>("avatar");
        QTest::addColumn<QString>("status");
        const QJsonValue null(QJsonValue::Null);
        QTest::newRow("empty object") << "{}" << qint64(0) << ""
                                      << "" << null << "offline";
        QTest::newRow("full") << R"({"id": 12, "name": "سارا", "email": "s@x.io",
                                     "avatar": "https://x.io/a.png", "status": "online"})"
                              << qint64(12) << "سارا"
                              << "s@x.io" << QJsonValue("https://x.io/a.png") << "online";
        // Null and empty values give the same defaults as missing keys, including "offline" for
        // the empty status.
        QTest::newRow("nulls and empties")
            << R"({"id": null, "name": null, "email": "", "avatar": null, "status": ""})"
            << qint64(0) << ""
            << "" << null << "offline";
        // Numbers and booleans in text fields are written out, so 7 becomes "7" and false becomes
        // "false". The id goes the other way, from "41" to 41.
        QTest::newRow("id as text, false, numbers as text")
            << R"({"id": "41", "name": 7, "email": false, "status": "away"})" << qint64(41) << "7"
            << "false" << null << "away";
        // A false id counts as absent and gives 0; it is not a malformed integer.
        QTest::newRow("id false") << R"({"id": false})" << qint64(0) << ""
                                  << "" << null << "offline";
        // An object is kept whole here; whether it can be used as a picture is decided later by
        // avatar_url.
        QTest::newRow("avatar kept as it stands")
            << R"({"avatar": {"url": "u"}})" << qint64(0) << ""
            << "" << QJsonValue(object(R"({"url": "u"})")) << "offline";
    }
    void user_from_dict() {
        QFETCH(QString, json);
        // The byte array made by toUtf8 lives until the end of this statement, long enough for the
        // parser to read the pointer.
        const User user = User::from_dict(object(json.toUtf8().constData()));
        QTEST(user.id, "id");
        QTEST(user.name, "name");
        QTEST(user.email, "email");
        QTEST(user.avatar, "avatar");
        QTEST(user.status, "status");
    }

    // Only a non-empty text is a picture to load; anything else shows initials.
    void user_avatar_url_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("url");
        QTest::newRow("address") << R"({"avatar": "/avatars/a.png"})"
                                 << "/avatars/a.png";
        QTest::newRow("missing") << "{}"
                                 << "";
        QTest::newRow("null") << R"({"avatar": null})"
                              << "";
        QTest::newRow("empty") << R"({"avatar": ""})"
                               << "";
        QTest::newRow("object") << R"({"avatar": {"url": "u"}})"
                                << "";
        QTest::newRow("number") << R"({"avatar": 7})"
                                << "";
    }
    void user_avatar_url() {
        QFETCH(QString, json);
        QFETCH(QString, url);
        const std::optional<QString> shown =
            User::from_dict(object(json.toUtf8().constData())).avatar_url();
        QCOMPARE(shown.value_or(QString()), url);
        // The comparison above cannot tell "no address" from an empty one, since value_or turns
        // both into an empty text. This check requires that an empty avatar gives no value at all.
        QCOMPARE(shown.has_value(), !url.isEmpty());
    }

    void workspace_from_dict_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::newRow("empty") << "{}" << qint64(0) << ""
                               << "operator";
        QTest::newRow("full") << R"({"id": 3, "name": "Acme", "role": "admin"})" << qint64(3)
                              << "Acme"
                              << "admin";
        // A null role falls back to "operator" just like a missing one, and the id "0" is read as
        // a valid integer.
        QTest::newRow("empty role") << R"({"id": "0", "role": null})" << qint64(0) << ""
                                    << "operator";
    }
    void workspace_from_dict() {
        QFETCH(QString, json);
        const Workspace ws = Workspace::from_dict(object(json.toUtf8().constData()));
        QTEST(ws.id, "id");
        QTEST(ws.name, "name");
        QTEST(ws.role, "role");
    }

    // An integer the reply cannot deliver is the reply's fault: it reaches the caller.
    void malformed_integers_reach_the_caller_data() {
        // Missing, null or false ids become 0, but a value that is present and is not a whole
        // number must not be mistaken for "no id". A fraction, trailing letters or an object
        // therefore throw.
        QTest::addColumn<QString>("json");
        QTest::newRow("user id") << R"({"user": {"id": "abc"}})";
        QTest::newRow("workspace id") << R"({"workspace": {"id": "1.5"}})";
        QTest::newRow("user id with letters") << R"({"user": {"id": "2abc"}})";
        // Ids accept Latin digits only, whereas the unread total further down does read Persian
        // ones.
        QTest::newRow("user id in persian digits") << R"({"user": {"id": "۲"}})";
        QTest::newRow("id as object") << R"({"user": {"id": {"n": 1}}})";
    }
    void malformed_integers_reach_the_caller() {
        QFETCH(QString, json);
        // Passes only if this very exception type, or one derived from it, leaves from_dict; a
        // quiet default fails the test.
        QVERIFY_THROWS_EXCEPTION(ReplyValueError,
                                 SessionData::from_dict(object(json.toUtf8().constData())));
    }

    // One complete reply, with permissions of nearly every JSON kind to pin down how they become
    // true or false.
    void session_from_login_reply() {
        const SessionData s = SessionData::from_dict(object(R"({
            "token": "t-1", "user": {"id": 5, "name": "Ali"}, "workspace": {"id": 9},
            "permissions": {"assign": 1, "close": 0, "notes": "0", "ai": "", "tags": [],
                            "admin": {"x": 1}, "export": null, "delete": true},
            "total_unread": "7"})"));
        QCOMPARE(s.token, QStringLiteral("t-1"));
        QCOMPARE(s.user.id, qint64(5));
        QCOMPARE(s.workspace.id, qint64(9));
        // Empty values, null and the number 0 are false, the rest true. Note that "notes" is
        // granted: its value is the text "0", which is not empty, unlike the number 0 sent for
        // "close".
        const QMap<QString, bool> expected{{"assign", true},  {"close", false}, {"notes", true},
                                           {"ai", false},     {"tags", false},  {"admin", true},
                                           {"export", false}, {"delete", true}};
        QCOMPARE(s.permissions, expected);
        QCOMPARE(s.total_unread, 7);
    }

    // An unread total the client cannot read is no reason to refuse the session.
    void counts_are_not_identities_data() {
        // The same kinds of input that make an id throw are tolerated here, since a wrong count
        // only affects a badge while a wrong id would name someone else.
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("total");
        QTest::newRow("persian digits") << R"({"total_unread": "۷"})" << 7;
        QTest::newRow("junk") << R"({"total_unread": "many"})" << 0;
        // Negative totals are raised to 0.
        QTest::newRow("negative") << R"({"total_unread": -2})" << 0;
        QTest::newRow("object") << R"({"total_unread": {"n": 3}})" << 0;
        // A total above the range of int stops at its largest value instead of wrapping round to
        // some other number.
        QTest::newRow("beyond int") << R"({"total_unread": 99999999999})" << 2147483647;
    }
    void counts_are_not_identities() {
        QFETCH(QString, json);
        QFETCH(int, total);
        QCOMPARE(SessionData::from_dict(object(json.toUtf8().constData())).total_unread, total);
    }

    // There is no column for the expected values because every row must lead to the same defaults.
    void missing_parts_give_defaults_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("empty reply") << "{}";
        QTest::newRow("nulls") << R"({"token": null, "user": null, "workspace": null,
                                      "permissions": null, "total_unread": null})";
        // A text in place of the user and a list in place of the workspace are read as if they
        // were empty objects. The list of name and value pairs is not taken for permissions, so
        // the map stays empty.
        QTest::newRow("wrong kinds") << R"({"token": "", "user": "x", "workspace": [1],
                                            "permissions": [["a", true]], "total_unread": false})";
    }
    void missing_parts_give_defaults() {
        QFETCH(QString, json);
        const SessionData s = SessionData::from_dict(object(json.toUtf8().constData()));
        // Qt treats a null and an empty text as equal here, so this covers the missing, the null
        // and the empty token alike.
        QCOMPARE(s.token, QString());
        QCOMPARE(s.user.id, qint64(0));
        QCOMPARE(s.user.status, QStringLiteral("offline"));
        QVERIFY(s.user.avatar.isNull());
        QCOMPARE(s.workspace.role, QStringLiteral("operator"));
        QVERIFY(s.permissions.isEmpty());
        QCOMPARE(s.total_unread, 0);
    }
};

QTEST_GUILESS_MAIN(SessionModelsTest)
#include "test_session.moc"
