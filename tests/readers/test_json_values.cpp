/*
 * Pins down how JSON values of any type are read as integers, flags and text. Qt Test runs a slot
 * once for each row that the matching `_data` slot adds, and the row's JSON text goes through
 * parse before it reaches the reader under test. The lenient integer readers give 0 for what they
 * cannot read, text_or gives its fallback, and strict_int throws instead.
 */
#include "app/readers/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// The brackets make a bare value a valid document on its own: `42` is parsed as `[42]` and element
// 0 is taken. Malformed text leaves an empty array, whose at(0) is Undefined.
QJsonValue parse(const char* json) {
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}
} // namespace

class JsonValuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void safe_int_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("null") << "null" << qint64(0);
        QTest::newRow("false") << "false" << qint64(0);
        QTest::newRow("true") << "true" << qint64(1);
        QTest::newRow("number") << "42" << qint64(42);
        QTest::newRow("fraction truncated") << "12.9" << qint64(12);
        // Negative numbers become 0 here, whereas strict_int keeps -3.
        QTest::newRow("negative") << "-4" << qint64(0);
        QTest::newRow("text with blanks") << "\" 17 \"" << qint64(17);
        // A text must be a whole integer: "12.5" gives 0, although the number 12.9 is cut to 12.
        QTest::newRow("text fraction") << "\"12.5\"" << qint64(0);
        QTest::newRow("empty text") << "\"\"" << qint64(0);
        QTest::newRow("list") << "[1]" << qint64(0);
        // Too large for 64 bits, so the result is 0 and not the largest integer.
        QTest::newRow("huge") << "1e300" << qint64(0);
    }
    void safe_int() {
        QFETCH(QString, json);
        QFETCH(qint64, expected);
        // The slot has the same name as the function under test, so `::` is needed to reach the
        // free function.
        QCOMPARE(::safe_int(parse(json.toUtf8().constData())), expected);
        QCOMPARE(::safe_int(QJsonValue(QJsonValue::Undefined)), qint64(0));
    }

    void count_value_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("number") << "7" << qint64(7);
        QTest::newRow("fraction truncated") << "7.9" << qint64(7);
        QTest::newRow("ascii text") << "\"7\"" << qint64(7);
        QTest::newRow("persian digit") << "\"۷\"" << qint64(7);
        QTest::newRow("persian digits with blanks") << "\" ۱۲۰ \"" << qint64(120);
        QTest::newRow("arabic-indic digits") << "\"٣٤\"" << qint64(34);
        QTest::newRow("digits mixed") << "\"1۲\"" << qint64(12);
        QTest::newRow("junk") << "\"many\"" << qint64(0);
        // The whole text must be a number; leading digits alone do not count.
        QTest::newRow("digits then junk") << "\"۷ پیام\"" << qint64(0);
        QTest::newRow("persian negative") << "\"-۵\"" << qint64(0);
        QTest::newRow("negative number") << "-5" << qint64(0);
        QTest::newRow("null") << "null" << qint64(0);
        QTest::newRow("empty text") << "\"\"" << qint64(0);
        QTest::newRow("object") << "{\"n\":7}" << qint64(0);
        // Twenty digits exceed the 64-bit maximum of 9223372036854775807, which again gives 0.
        QTest::newRow("huge") << "\"99999999999999999999\"" << qint64(0);
    }
    void count_value() {
        QFETCH(QString, json);
        QFETCH(qint64, expected);
        QCOMPARE(::count_value(parse(json.toUtf8().constData())), expected);
        QCOMPARE(::count_value(QJsonValue(QJsonValue::Undefined)), qint64(0));
    }

    void strict_int_refuses_what_it_cannot_read() {
        QCOMPARE(::strict_int(parse("\"7\"")), qint64(7));
        QCOMPARE(::strict_int(parse("-3")), qint64(-3));
        QVERIFY_THROWS_EXCEPTION(ReplyValueError, ::strict_int(parse("\"abc\"")));
        QVERIFY_THROWS_EXCEPTION(ReplyValueError, ::strict_int(parse("{\"a\":1}")));
        // Identities stay strict: other digits are not read.
        QVERIFY_THROWS_EXCEPTION(ReplyValueError, ::strict_int(parse("\"۷\"")));
    }

    void truthy_data() {
        QTest::addColumn<QString>("json");
        // `flag` is the expected result of truthy, `only_true` that of is_json_true, which accepts
        // nothing but the literal true.
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("only_true");
        QTest::newRow("true") << "true" << true << true;
        QTest::newRow("false") << "false" << false << false;
        QTest::newRow("null") << "null" << false << false;
        QTest::newRow("zero") << "0" << false << false;
        QTest::newRow("one") << "1" << true << false;
        QTest::newRow("empty text") << "\"\"" << false << false;
        // Any non-empty text is truthy, whatever it says; compare the number 0 above with the text
        // "0" below.
        QTest::newRow("text false") << "\"false\"" << true << false;
        QTest::newRow("text 0") << "\"0\"" << true << false;
        QTest::newRow("empty list") << "[]" << false << false;
        QTest::newRow("empty object") << "{}" << false << false;
        QTest::newRow("object") << "{\"a\":0}" << true << false;
    }
    void truthy() {
        QFETCH(QString, json);
        QFETCH(bool, flag);
        QFETCH(bool, only_true);
        const QJsonValue v = parse(json.toUtf8().constData());
        QCOMPARE(::truthy(v), flag);
        QCOMPARE(::is_json_true(v), only_true);
        // Needs no column: the row's JSON must be the bare word false. The quoted "false" keeps
        // its quotes in `json` and so differs.
        QCOMPARE(::is_json_false(v), json.trimmed() == "false");
    }

    void text_readers() {
        // An empty text takes the fallback just as null does.
        QCOMPARE(::text_or(parse("\"\""), "offline"), QString("offline"));
        QCOMPARE(::text_or(parse("null"), "x"), QString("x"));
        QCOMPARE(::text_or(parse("5"), "x"), QString("5"));
        QCOMPARE(::text_or(parse("2.5"), "x"), QString("2.5"));
        QCOMPARE(::value_text(parse("0.1")), QString("0.1"));
        QCOMPARE(::value_text(parse("-3")), QString("-3"));
        QCOMPARE(::text_or(parse("\"سلام\"")), QString("سلام"));
        QVERIFY(!::truthy_text(parse("0")));
        QVERIFY(!::truthy_text(parse("false")));
        // value() throws when there is no text, so a wrongly empty result fails here too.
        QCOMPARE(::truthy_text(parse("\"token_expired\"")).value(), QString("token_expired"));
    }
};

QTEST_GUILESS_MAIN(JsonValuesTest)
#include "test_json_values.moc"
