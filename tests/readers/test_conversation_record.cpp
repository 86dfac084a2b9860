// What a close, reopen or assign reply says, in both readings side by side
// on the same replies, and the priority the header takes.

#include "app/readers/conversation_record.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Text that does not parse gives an empty object, so a mistyped row would behave like a reply that
// says nothing.
QJsonObject reply(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Qt Test runs each test slot once per row of the slot with the same name plus _data. For status
// and assignee one row holds two expected results, since the two readings differ on the same
// reply.
class ConversationRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Read as every record's id is read; digits of another script are not
    // taken for a number.
    void id_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<qint64>("id");
        QTest::newRow("number") << QByteArray(R"({"id":13})") << qint64(13);
        QTest::newRow("decimal text") << QByteArray(R"({"id":" 13 "})") << qint64(13);
        QTest::newRow("fraction, truncated") << QByteArray(R"({"id":13.7})") << qint64(13);
        QTest::newRow("persian digits") << QByteArray(R"({"id":"۱۳"})") << qint64(0);
        // Persian and Arabic-Indic digits are separate code points, so each script needs its own
        // row.
        QTest::newRow("arabic-indic digits") << QByteArray(R"({"id":"١٣"})") << qint64(0);
        QTest::newRow("letters after") << QByteArray(R"({"id":"13a"})") << qint64(0);
        QTest::newRow("zero") << QByteArray(R"({"id":0})") << qint64(0);
        QTest::newRow("negative") << QByteArray(R"({"id":-4})") << qint64(0);
        QTest::newRow("null") << QByteArray(R"({"id":null})") << qint64(0);
        QTest::newRow("object") << QByteArray(R"({"id":{"n":1}})") << qint64(0);
        QTest::newRow("missing") << QByteArray(R"({})") << qint64(0);
    }
    void id() {
        QFETCH(QByteArray, record);
        QFETCH(qint64, id);
        const std::optional<qint64> read = conversation_id(reply(record.constData()));
        QCOMPARE(read.value_or(0), id);
        // Zero in the table means no id. A reader returning a present 0 would pass the comparison
        // above and fail here.
        QCOMPARE(read.has_value(), id != 0);
    }

    void changed_status_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("ticket_status");
        QTest::newRow("nothing said") << QByteArray("{}") << "closed"
                                      << "closed"
                                      << "closed";
        // The first reading trims and lowers the word; the ticket reading hands it on exactly as
        // sent.
        QTest::newRow("capitals and blanks") << QByteArray(R"({"status":" CLOSED "})") << "closed"
                                             << "closed"
                                             << " CLOSED ";
        // The ticket reading does not look inside the conversation object, so it falls back to the
        // requested "closed".
        QTest::newRow("in the conversation object")
            << QByteArray(R"({"conversation":{"status":"open"}})") << "closed"
            << "open"
            << "closed";
        // The first reading drops a word it does not know and keeps the requested "open"; the
        // ticket reading passes it through.
        QTest::newRow("an unknown word") << QByteArray(R"({"status":"pending"})") << "open"
                                         << "open"
                                         << "pending";
    }
    void changed_status() {
        QFETCH(QByteArray, json);
        QFETCH(QString, requested);
        // The leading :: is needed because this slot has the same name as the function under test
        // and would hide it.
        QTEST(::changed_status(reply(json), requested), "status");
        QTEST(ticket_changed_status(reply(json), requested), "ticket_status");
    }

    void changed_assignee_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QJsonObject>("assignee");
        QTest::addColumn<QJsonObject>("ticket_assignee");
        // The same id and name are passed as the request in changed_assignee() below; change them
        // together.
        const QJsonObject chosen{{"assigned_user_id", 2}, {"assigned_name", "Sara"}};
        QTest::newRow("nothing said") << QByteArray("{}") << chosen << chosen;
        // The first reading prefers the nested object, turns the text "3" into a number and trims
        // the name. The ticket reading takes only the top-level name and keeps the requested id 2.
        QTest::newRow("in the conversation object")
            << QByteArray(
                   R"({"assigned_name":"Top","conversation":{"assigned_user_id":"3","assigned_name":" Reza "}})")
            << QJsonObject{{"assigned_user_id", 3}, {"assigned_name", "Reza"}}
            << QJsonObject{{"assigned_user_id", 2}, {"assigned_name", "Top"}};
        // Even with an id at the top, the ticket reading keeps the requested 2 and takes just the
        // name from the reply.
        QTest::newRow("at the top")
            << QByteArray(R"({"assigned_user_id":3,"assigned_name":"Reza"})")
            << QJsonObject{{"assigned_user_id", 3}, {"assigned_name", "Reza"}}
            << QJsonObject{{"assigned_user_id", 2}, {"assigned_name", "Reza"}};
    }
    void changed_assignee() {
        QFETCH(QByteArray, json);
        QTEST(::changed_assignee(reply(json), 2, "Sara"), "assignee");
        QTEST(ticket_changed_assignee(reply(json), 2, "Sara"), "ticket_assignee");
    }

    void changed_priority_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("priority");
        // The nested " HIGH " beats the top-level "low" and comes out trimmed and lowered.
        QTest::newRow("the conversation object wins")
            << QByteArray(R"({"priority":"low","conversation":{"priority":" HIGH "}})") << "high";
        QTest::newRow("at the top") << QByteArray(R"({"priority":"Low"})") << "low";
        QTest::newRow("an unknown word") << QByteArray(R"({"priority":"urgent"})") << "medium";
        QTest::newRow("nothing said") << QByteArray("{}") << "medium";
    }
    void changed_priority() {
        QFETCH(QByteArray, json);
        // "medium" is the fallback, and no reply in the table contains it, so a row expecting it
        // proves the fallback was used.
        QTEST(::changed_priority(reply(json), "medium"), "priority");
    }
};

QTEST_MAIN(ConversationRecordTest)
#include "test_conversation_record.moc"
