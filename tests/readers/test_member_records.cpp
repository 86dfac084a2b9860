// The two readings of a `members` reply, side by side on the same replies.

#include "app/readers/member_records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

QJsonObject reply(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

// "id:name" of each entry, by the given id rule.
QStringList listed(const QList<QJsonObject>& members, qint64 (*id)(const QJsonObject&)) {
    QStringList out;
    for (const QJsonObject& member : members) {
        out << QStringLiteral("%1:%2").arg(id(member)).arg(member.value("name").toString());
    }
    return out;
}

} // namespace

class MemberRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void both_readings_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QStringList>("ticket_members");
        QTest::newRow("members") << QByteArray(R"({"members":[{"id":2,"name":"Sara"}]})")
                                 << QStringList{"2:Sara"} << QStringList{"2:Sara"};
        // An empty list is the answer for the menus; the ticket looks further.
        QTest::newRow("empty members, then data")
            << QByteArray(R"({"members":[],"data":[{"id":3,"name":"Nima"}]})") << QStringList{}
            << QStringList{"3:Nima"};
        // Null is no answer for either.
        QTest::newRow("null members, then data")
            << QByteArray(R"({"members":null,"data":[{"id":3,"name":"Nima"}]})")
            << QStringList{"3:Nima"} << QStringList{"3:Nima"};
        QTest::newRow("items") << QByteArray(R"({"items":[{"id":4,"name":"Leila"},"x",7]})")
                               << QStringList{"4:Leila"} << QStringList{"4:Leila"};
        // A first list of no objects: nothing, in both.
        QTest::newRow("a list without objects")
            << QByteArray(R"({"members":["x"],"data":[{"id":3,"name":"Nima"}]})") << QStringList{}
            << QStringList{};
        // `user_id` names a member only for the menus.
        QTest::newRow("user_id") << QByteArray(R"({"members":[{"user_id":9,"name":"Omid"}]})")
                                 << QStringList{"9:Omid"} << QStringList{"0:Omid"};
        QTest::newRow("no list") << QByteArray(R"({"ok":true})") << QStringList{} << QStringList{};
    }
    void both_readings() {
        QFETCH(QByteArray, json);
        QTEST(listed(member_entries(reply(json)), member_id), "members");
        QTEST(listed(ticket_member_entries(reply(json)), ticket_member_id), "ticket_members");
    }
};

QTEST_MAIN(MemberRecordsTest)
#include "test_member_records.moc"
