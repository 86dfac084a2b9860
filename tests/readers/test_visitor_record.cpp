// The visitor record the conversation hands to the customer profile.

#include "app/readers/visitor_record.h"

#include <QJsonObject>
#include <QTest>

class VisitorRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void visitor_record_data() {
        QTest::addColumn<QJsonObject>("conversation");
        QTest::addColumn<QJsonObject>("expected");
        // A key loses its `visitor_` prefix on the way to the profile, so `visitor_phone` comes
        // out as `phone`; `channel` has none and keeps its name. Values pass unchanged: the id
        // stays the number 34 and `online` stays a boolean.
        const QJsonObject conversation{{"visitor_name", "Emily Carter"},
                                       {"visitor_phone", "+1 312 555 0187"},
                                       {"visitor_email", "emily@example.com"},
                                       {"visitor_avatar", "avatars/7.png"},
                                       {"visitor_id", 34},
                                       {"channel", "web"},
                                       {"visitor_online", false}};
        QTest::newRow("full record") << conversation
                                     << QJsonObject{{"name", "Emily Carter"},
                                                    {"phone", "+1 312 555 0187"},
                                                    {"email", "emily@example.com"},
                                                    {"avatar", "avatars/7.png"},
                                                    {"id", 34},
                                                    {"channel", "web"},
                                                    {"online", false}};
        // With no fields at all the record still has a name, the Persian word for customer, and
        // `online` as false. Phone, email, avatar, id and channel are left out rather than sent
        // empty.
        QTest::newRow("empty record")
            << QJsonObject() << QJsonObject{{"name", "مشتری"}, {"online", false}};
    }

    // The record the chat hands to the profile holds only the conversation's
    // own fields.
    void visitor_record() {
        QFETCH(QJsonObject, conversation);
        QFETCH(QJsonObject, expected);
        // Whole objects are compared, so a key too many fails as well as a missing one.
        QCOMPARE(profile_visitor_record(conversation), expected);
    }
};

QTEST_MAIN(VisitorRecordTest)
#include "test_visitor_record.moc"
