/*
 * Checks how the model turns a list of JSON replies and a typed query into rows. The replies go in
 * through set_replies(), set_query() narrows them, and the texts are read back row by row and
 * compared in order. A second test covers the single-line display text and replacing the replies
 * while a query is set.
 */
#include "app/models/canned_reply_model.h"
#include "support/model_check.h"

#include <QJsonObject>
#include <QTest>

namespace {

// The expected rows are indexes into this list. The last reply has only blanks as its message and
// is never shown, while the one without a shortcode is. "&amp;" must come out as "&".
const QList<QJsonObject> REPLIES{
    {{"shortcode", "/hi"}, {"message", "سلام، چطور می‌توانم کمک کنم؟"}},
    {{"shortcode", "/order"}, {"message", "لطفاً شماره سفارش را ارسال کنید"}},
    {{"shortcode", "Refund"}, {"message", "Your refund &amp; receipt are on the way.\nThanks!"}},
    {{"shortcode", ""}, {"message", "Thanks for waiting"}},
    {{"shortcode", "/empty"}, {"message", "   "}},
};

// Goes through message() rather than the display text, so line breaks within a reply are kept.
QStringList shown(const CannedReplyModel& model) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        out << model.message(row);
    }
    return out;
}

} // namespace

class CannedReplyModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filters_by_shortcode_and_text_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("nothing typed: all with a message") << "" << QList<int>{0, 1, 2, 3};
        QTest::newRow("shortcode") << "ord" << QList<int>{1};
        QTest::newRow("shortcode with its slash") << "/hi" << QList<int>{0};
        QTest::newRow("shortcode, other case") << "REF" << QList<int>{2};
        QTest::newRow("Persian text") << "شماره سفارش" << QList<int>{1};
        // Matches "Thanks!" at the end of row 2 and the start of row 3.
        QTest::newRow("text, other case") << "THANKS" << QList<int>{2, 3};
        QTest::newRow("decoded text") << "& receipt" << QList<int>{2};
        QTest::newRow("no match") << "zzz" << QList<int>{};
    }
    void filters_by_shortcode_and_text() {
        QFETCH(QString, query);
        QFETCH(QList<int>, rows);
        CannedReplyModel model;
        check_model(&model);
        model.set_replies(REPLIES);
        model.set_query(query);
        const QStringList all{"سلام، چطور می‌توانم کمک کنم؟",
                              "لطفاً شماره سفارش را ارسال کنید",
                              "Your refund & receipt are on the way.\nThanks!",
                              "Thanks for waiting"};
        QStringList expected;
        for (int row : rows) {
            expected << all[row];
        }
        QCOMPARE(shown(model), expected);
        // Narrowing further and widening again keeps the server's order.
        model.set_query(QString());
        QCOMPARE(shown(model), all);
    }

    void one_line_per_reply() {
        CannedReplyModel model;
        check_model(&model);
        model.set_replies(REPLIES);
        model.set_query(QStringLiteral("refund"));
        const QString display = model.data(model.index(0), Qt::DisplayRole).toString();
        // The message contains a newline, which has to become a blank here.
        QVERIFY(!display.contains(QLatin1Char('\n')));
        QVERIFY(display.contains(QStringLiteral("Refund")));
        QVERIFY(display.contains(QStringLiteral("on the way. Thanks!")));
        QCOMPARE(model.data(model.index(0), CannedReplyModel::SHORTCODE_ROLE).toString(),
                 QStringLiteral("Refund"));
        // New replies (another conversation's) are filtered by the same query.
        model.set_replies({{{"shortcode", "/r"}, {"message", "refund later"}},
                           {{"shortcode", "/x"}, {"message", "other"}}});
        // No new set_query() call was made: "refund" is still in force and drops "other".
        QCOMPARE(shown(model), QStringList{"refund later"});
        // Only one row is left, so row 5 is out of range and gives an empty string.
        QCOMPARE(model.message(5), QString());
    }
};

QTEST_MAIN(CannedReplyModelTest)
#include "test_canned_reply_model.moc"
