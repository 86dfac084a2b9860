/*
 * Checks how a MessageModel takes in message records, at the bottom through append() and at the
 * top through prepend(), and what its roles then give out. Most tests turn on the message id: it
 * decides whether a record is new, so the counts returned, the rows and the set of known ids have
 * to agree after every call. Each test begins with an empty model of its own. The expected texts
 * of the roles are Persian, with the copied text and the spoken text checked apart.
 */
#include "app/models/message_model.h"
#include "app/models/message_record.h"
#include "support/model_check.h"
#include "support/page_look.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The body tells apart records that share an id, which is how the tests below see which copy was
// kept.
QJsonObject record(qint64 id, const QString& body = QString()) {
    return QJsonObject{{"id", id}, {"sender", "visitor"}, {"body", body}};
}

QList<qint64> ids(const MessageModel& model) {
    QList<qint64> out;
    for (int row = 0; row < model.rowCount(); ++row) {
        out << model.id(row);
    }
    return out;
}

} // namespace

class MessageModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Records are kept as they came; a held id is not added again, also
    // within one batch, while id 0 (and unreadable ids) are added each time.
    void de_duplication_by_id() {
        MessageModel model;
        check_model(&model);
        // Four records give three rows: the second 5 repeats an id that this same call has just
        // added.
        QCOMPARE(model.append(QList<QJsonObject>{record(5), record(6), record(5), record(0)}), 3);
        // 6 is held and left out, while 0 and the record with the id "x" are both added. An id
        // that is not a number reads as 0, so the list below ends in three zeros.
        QCOMPARE(model.append(QList<QJsonObject>{record(6), record(0),
                                                 QJsonObject{{"id", "x"}, {"sender", "note"}}}),
                 2);
        QCOMPARE(ids(model), (QList<qint64>{5, 6, 0, 0, 0}));
        QVERIFY(model.contains_id(6));
        // Three rows read as id 0 at this point, yet 0 is not counted as known; if it were, later
        // records without a usable id would be dropped as repeats.
        QVERIFY(!model.contains_id(0));
        QCOMPARE(model.record(4).value("id").toString(), QStringLiteral("x"));
        QVERIFY(!model.append(record(5)));
        QVERIFY(model.append(record(0)));
    }

    // An older block goes above the first row in its own order; what the
    // timeline holds already is left out of it.
    void prepend_keeps_the_block_order() {
        MessageModel model;
        check_model(&model);
        model.append(QList<QJsonObject>{record(121), record(122)});
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QList<QJsonObject> page;
        // The page holds 21 records, 101 to 121, and its last one is the first row already held.
        // That overlap leaves 20 to insert, in rows 0 to 19, and 121 moves to row 20.
        for (qint64 id = 101; id <= 121; ++id) {
            page << record(id);
        }
        QCOMPARE(model.prepend(page), 20);
        // The whole block has to come in one insertion. The arguments read below are the first and
        // last row of rowsInserted, after the parent at position 0.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(inserted.first().at(2).toInt(), 19);
        QCOMPARE(model.id(0), 101);
        QCOMPARE(model.id(19), 120);
        QCOMPARE(model.id(20), 121);
        QCOMPARE(model.prepend(QList<QJsonObject>{record(101)}), 0);
        // A page with nothing new must send no signal at all, so the count stays where the first
        // page left it.
        QCOMPARE(inserted.size(), 1);
    }

    // Of an id a history page holds twice, the later copy stays, in the
    // later copy's place; a batch appended below keeps the first copy. The
    // body of each record is its place in the batch; 50 is held already.
    void repeated_ids_in_one_batch_data() {
        QTest::addColumn<bool>("history");
        QTest::addColumn<QList<qint64>>("given");
        QTest::addColumn<QStringList>("shown");
        // Worked through: the bodies are 0, 1, 2 for the ids 7, 8, 7. The later 7 wins and keeps
        // its place, so 8 with body 1 comes first, then 7 with body 2, then the held row.
        QTest::newRow("history, twice apart")
            << true << QList<qint64>{7, 8, 7} << QStringList{"1", "2", "held"};
        QTest::newRow("history, three times")
            << true << QList<qint64>{7, 7, 8, 7} << QStringList{"2", "3", "held"};
        QTest::newRow("history, two pairs")
            << true << QList<qint64>{7, 8, 8, 7} << QStringList{"2", "3", "held"};
        // Both records with id 0 stay, with bodies 0 and 2, since 0 is no identity; of the two 7s
        // only the later one, with body 3, remains.
        QTest::newRow("history, id 0 every time")
            << true << QList<qint64>{0, 7, 0, 7} << QStringList{"0", "2", "3", "held"};
        QTest::newRow("history, held id left out")
            << true << QList<qint64>{50, 7, 50} << QStringList{"1", "held"};
        // The same ids as in the first case, added below instead: the first 7, with body 0, is
        // kept and the later one dropped.
        QTest::newRow("appended, twice apart")
            << false << QList<qint64>{7, 8, 7} << QStringList{"held", "0", "1"};
    }
    void repeated_ids_in_one_batch() {
        QFETCH(bool, history);
        QFETCH(QList<qint64>, given);
        QFETCH(QStringList, shown);
        MessageModel model;
        check_model(&model);
        model.append(record(50, "held"));
        QList<QJsonObject> batch;
        for (int i = 0; i < given.size(); ++i) {
            batch << record(given[i], QString::number(i));
        }
        // The held row is part of the expected list but was not added by this call, hence the size
        // less one.
        QCOMPARE(history ? model.prepend(batch) : model.append(batch), int(shown.size()) - 1);
        QStringList bodies;
        for (int row = 0; row < model.rowCount(); ++row) {
            bodies << model.index(row).data(Qt::DisplayRole).toString();
            // The id the model reports for a row must be the one its record holds; dropping
            // repeats from a batch could let the two drift apart.
            QCOMPARE(model.id(row), message_id(model.record(row)));
        }
        QCOMPARE(bodies, shown);
    }

    void clear_forgets_the_ids() {
        MessageModel model;
        check_model(&model);
        model.append(record(9));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.message_ids().isEmpty());
        // Adding 9 again succeeds only if clear() emptied the known ids along with the rows;
        // otherwise the record would be refused as a repeat.
        QVERIFY(model.append(record(9)));
    }

    // The spoken text joins the sender, the time and the content, and a part that is missing is
    // left out, as the time is in the last two cases. A given time_label is used as it is, while
    // created_at is cut down to hours and minutes.
    void roles_data() {
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("visitor") << QJsonObject{{"sender", "visitor"},
                                                {"body", "سلام"},
                                                {"time_label", "09:10"}}
                                 << "سلام"
                                 << "بازدیدکننده، 09:10، سلام";
        QTest::newRow("bot") << QJsonObject{{"sender", "operator"},
                                            {"is_bot", 1},
                                            {"body", "Hi"},
                                            {"created_at", "2025-05-15 09:11:00"}}
                             << "Hi"
                             << "پاسخ ربات، 09:11، Hi";
        // Without a body the file's name without its folders stands in for the text, and the
        // spoken form says first that it is an attachment.
        QTest::newRow("file only")
            << QJsonObject{{"sender", "note"}, {"attachment", "uploads/a/Receipt.pdf"}}
            << "Receipt.pdf"
            << "یادداشت داخلی، پیوست: Receipt.pdf";
        QTest::newRow("markup stays text")
            << QJsonObject{{"body", "&lt;b&gt;x&lt;/b&gt;"}} << "<b>x</b>"
            << "رویداد، <b>x</b>";
    }
    void roles() {
        QFETCH(QJsonObject, message);
        QFETCH(QString, copied);
        QFETCH(QString, spoken);
        MessageModel model;
        check_model(&model);
        model.append(message);
        const QModelIndex index = model.index(0);
        QCOMPARE(index.data(Qt::DisplayRole).toString(), copied);
        QCOMPARE(shown_text(index.data(Qt::AccessibleTextRole).toString()), spoken);
        // The record comes back just as it was given, so in the markup case its body is still
        // escaped while the display text is not.
        QCOMPARE(index.data(MessageModel::RecordRole).toJsonObject(), message);
    }
};

// Runs without a GUI application, so nothing in these tests may create a widget or a pixmap.
QTEST_GUILESS_MAIN(MessageModelTest)
#include "test_message_model.moc"
