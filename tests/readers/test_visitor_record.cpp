// The visitor record the conversation hands to the customer profile.

#include "app/data/demo/demo_data.h"
#include "app/readers/visitor_record.h"

#include <QJsonObject>
#include <QTest>

class VisitorRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void visitor_record_data() {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QJsonObject>("conversation");
        QTest::addColumn<QJsonObject>("expected");
        const QJsonObject conversation{{"visitor_name", "Emily Carter"},
                                       {"visitor_phone", "+1 312 555 0187"},
                                       {"visitor_email", "emily@example.com"},
                                       {"visitor_avatar", "avatars/7.png"},
                                       {"visitor_id", 34},
                                       {"channel", "web"},
                                       {"visitor_online", false}};
        QJsonObject demo = DEMO_VISITOR();
        demo.insert("name", "Emily Carter");
        demo.insert("phone", "+1 312 555 0187");
        demo.insert("channel", "web");
        demo.insert("online", false);
        QTest::newRow("demo") << true << conversation << demo;
        QTest::newRow("live") << false << conversation
                              << QJsonObject{{"name", "Emily Carter"},
                                             {"phone", "+1 312 555 0187"},
                                             {"email", "emily@example.com"},
                                             {"avatar", "avatars/7.png"},
                                             {"id", 34},
                                             {"channel", "web"},
                                             {"online", false}};
        QJsonObject bare_demo = DEMO_VISITOR();
        bare_demo.insert("name", "مشتری");
        bare_demo.insert("online", false);
        QTest::newRow("demo, empty record") << true << QJsonObject() << bare_demo;
        QTest::newRow("live, empty record")
            << false << QJsonObject() << QJsonObject{{"name", "مشتری"}, {"online", false}};
    }

    // The record the chat hands to the profile borrows the sample visitor
    // only in demo mode.
    void visitor_record() {
        QFETCH(bool, demo);
        QFETCH(QJsonObject, conversation);
        QFETCH(QJsonObject, expected);
        QCOMPARE(profile_visitor_record(conversation, demo), expected);
    }
};

QTEST_MAIN(VisitorRecordTest)
#include "test_visitor_record.moc"
