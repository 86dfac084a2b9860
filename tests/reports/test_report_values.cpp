/*
 * Checks the functions that turn loosely typed JSON report fields into numbers, percentages,
 * durations and day labels. Rows give their input as JSON text, which json() or record() turns
 * into the value under test; a result that may be absent goes through variant(), so that an empty
 * optional can be compared with ABSENT in the same column. Floating results are compared within a
 * tolerance by compare_number(), the others exactly. The rows also fix the order in which keys are
 * tried, since one record may hold several usable fields.
 */
#include "app/reports/report_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <cmath>

namespace {

// A JSON value from its text; an empty text stands for a missing value.
QJsonValue json(const QByteArray& text) {
    // JSON has no text for a missing value, so empty text is mapped here; `null` takes the path
    // below and gives a Null value, which is a different case.
    if (text.isEmpty()) {
        return QJsonValue(QJsonValue::Undefined);
    }
    // A document must have an array or object at its top, so the text is wrapped: `5` is parsed as
    // `[5]` and entry 0 is taken back out.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]");
    // The size check catches text that parses but is not one value, such as `1,2`. A bad row ends
    // the program here instead of being tested as some other value.
    if (!doc.isArray() || doc.array().size() != 1) {
        qFatal("bad fixture: %s", text.constData());
    }
    return doc.array().at(0);
}

QJsonObject record(const QByteArray& text) {
    return json(text).toObject();
}

// An invalid QVariant is the expected value for no result. It differs from a valid 0, so a
// function that returns 0 for unreadable input fails its row.
const QVariant ABSENT;

template <typename T> QVariant variant(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// A failed check returns from this helper alone, not from the test that called it, so the call
// belongs at the end of a test.
void compare_number(const QVariant& actual, const QVariant& expected) {
    QCOMPARE(actual.isValid(), expected.isValid());
    if (expected.isValid()) {
        // The tolerance is for sums of fractions such as 1 + 15/60 + 36/3600, which need not equal
        // the literal 1.26 bit for bit. The message prints 17 digits, enough to tell two doubles
        // apart.
        QVERIFY2(std::abs(actual.toDouble() - expected.toDouble()) < 1e-9,
                 qPrintable(QString::number(actual.toDouble(), 'g', 17)));
    }
}

} // namespace

class ReportValuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void digit_table() {
        QCOMPARE(reports::PERSIAN_DIGITS.size(), 12);
        QCOMPARE(reports::translate_digits(QStringLiteral("۰۱۲۳۴۵۶۷۸۹٬٫")),
                 QStringLiteral("0123456789,."));
        // Arabic-Indic digits and everything else pass unchanged.
        QCOMPARE(reports::translate_digits(QStringLiteral("٨٧ ab٪")), QStringLiteral("٨٧ ab٪"));
    }

    void first_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QByteArray>("expected");
        const QStringList keys{"resolved", "closed", "count"};
        QTest::newRow("empty text skipped, zero counts")
            << QByteArray(R"({"resolved":"","closed":0})") << QByteArray("0");
        QTest::newRow("null skipped")
            << QByteArray(R"({"resolved":null,"count":"7"})") << QByteArray(R"("7")");
        QTest::newRow("false counts")
            << QByteArray(R"({"closed":false,"count":3})") << QByteArray("false");
        QTest::newRow("empty list counts")
            << QByteArray(R"({"resolved":[],"closed":4})") << QByteArray("[]");
        QTest::newRow("empty object counts")
            << QByteArray(R"({"resolved":{},"closed":4})") << QByteArray("{}");
        QTest::newRow("blank text counts")
            << QByteArray(R"({"resolved":" ","closed":4})") << QByteArray(R"(" ")");
        QTest::newRow("first usable decides even when unreadable")
            << QByteArray(R"({"resolved":"many","closed":4})") << QByteArray(R"("many")");
        QTest::newRow("order of keys, not of the record")
            << QByteArray(R"({"count":1,"closed":2})") << QByteArray("2");
        QTest::newRow("nothing usable")
            << QByteArray(R"({"resolved":null,"other":5})") << QByteArray();
    }
    void first() {
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, expected);
        QCOMPARE(reports::first(::record(record), {"resolved", "closed", "count"}), json(expected));
    }

    // Text is read more freely than JSON types: separators, a percent sign and outer blanks are
    // dropped, while booleans, lists and objects give nothing. What is left must be one plain
    // decimal number, with an optional sign and exponent.
    void number_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("missing") << QByteArray() << ABSENT;
        QTest::newRow("null") << QByteArray("null") << ABSENT;
        QTest::newRow("true is not 1") << QByteArray("true") << ABSENT;
        QTest::newRow("false") << QByteArray("false") << ABSENT;
        QTest::newRow("text true") << QByteArray(R"("true")") << ABSENT;
        QTest::newRow("integer") << QByteArray("5") << QVariant(5.0);
        QTest::newRow("fraction") << QByteArray("-2.25") << QVariant(-2.25);
        QTest::newRow("list") << QByteArray("[1]") << ABSENT;
        QTest::newRow("object") << QByteArray(R"({"v":1})") << ABSENT;
        QTest::newRow("Persian with blanks") << QByteArray(R"("  ۱۲٫۵ ")") << QVariant(12.5);
        QTest::newRow("separators") << QByteArray(R"("1,250")") << QVariant(1250.0);
        QTest::newRow("Persian separators") << QByteArray(R"("۱٬۲۵۰")") << QVariant(1250.0);
        QTest::newRow("percent sign") << QByteArray(R"("87.5%")") << QVariant(87.5);
        QTest::newRow("percent with blanks") << QByteArray(R"(" 7 % ")") << QVariant(7.0);
        // These digits are not in the table that digit_table() checks, so they stay as they are
        // and the text is not a number.
        QTest::newRow("Arabic-Indic digits") << QByteArray(R"("٨٧")") << ABSENT;
        QTest::newRow("unit") << QByteArray(R"("12 h")") << ABSENT;
        QTest::newRow("point then digits") << QByteArray(R"(".5")") << QVariant(0.5);
        QTest::newRow("digits then point") << QByteArray(R"("5.")") << QVariant(5.0);
        QTest::newRow("point alone") << QByteArray(R"(".")") << ABSENT;
        QTest::newRow("exponent") << QByteArray(R"("1e3")") << QVariant(1000.0);
        QTest::newRow("signed exponent") << QByteArray(R"("-2.5E-1")") << QVariant(-0.25);
        QTest::newRow("exponent without digits") << QByteArray(R"("5e")") << ABSENT;
        // A value too large for a double is no number, while one too small to represent is taken
        // as 0.
        QTest::newRow("overflow") << QByteArray(R"("1e999")") << ABSENT;
        QTest::newRow("underflow is zero") << QByteArray(R"("1e-999")") << QVariant(0.0);
        QTest::newRow("NaN") << QByteArray(R"("NaN")") << ABSENT;
        QTest::newRow("inf") << QByteArray(R"("inf")") << ABSENT;
        QTest::newRow("Infinity") << QByteArray(R"("-Infinity")") << ABSENT;
        QTest::newRow("plus sign") << QByteArray(R"("+1")") << QVariant(1.0);
        QTest::newRow("two signs") << QByteArray(R"("+-1")") << ABSENT;
        QTest::newRow("hex") << QByteArray(R"("0x10")") << ABSENT;
        QTest::newRow("underscores") << QByteArray(R"("1_000")") << ABSENT;
        QTest::newRow("two points") << QByteArray(R"("1.2.3")") << ABSENT;
        QTest::newRow("inner blank") << QByteArray(R"("1 000")") << ABSENT;
        QTest::newRow("only separators") << QByteArray(R"(",%")") << ABSENT;
        QTest::newRow("markup") << QByteArray(R"("<b>5</b>")") << ABSENT;
    }
    void number() {
        QFETCH(QByteArray, value);
        QFETCH(QVariant, expected);
        compare_number(variant(reports::number(json(value))), expected);
    }

    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where rounding half up would
    // give 3 and 4. The same holds below zero, so -0.5 gives 0 and -1.5 gives -2.
    void integer_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("text 2.5") << QByteArray(R"("2.5")") << QVariant(qint64(2));
        QTest::newRow("text 3.5") << QByteArray(R"("3.5")") << QVariant(qint64(4));
        QTest::newRow("-0.5") << QByteArray("-0.5") << QVariant(qint64(0));
        QTest::newRow("-1.5") << QByteArray("-1.5") << QVariant(qint64(-2));
        QTest::newRow("2.6") << QByteArray("2.6") << QVariant(qint64(3));
        QTest::newRow("Persian") << QByteArray(R"("۴۵")") << QVariant(qint64(45));
        // The limit of qint64 is about 9.22e18, so 9.2e18 still fits and 9.3e18 is refused rather
        // than wrapped or clamped.
        QTest::newRow("largest that fits")
            << QByteArray("9.2e18") << QVariant(qint64(9200000000000000000));
        QTest::newRow("too large") << QByteArray("9.3e18") << ABSENT;
        QTest::newRow("far too large") << QByteArray("1e300") << ABSENT;
        QTest::newRow("unreadable") << QByteArray(R"("many")") << ABSENT;
        QTest::newRow("boolean") << QByteArray("true") << ABSENT;
    }
    void integer() {
        QFETCH(QByteArray, value);
        QFETCH(QVariant, expected);
        QCOMPARE(variant(reports::integer(json(value))), expected);
    }

    // A value from 0 to 1 counts as a ratio and is multiplied by 100; above 1 it is a percentage
    // already. The result is rounded half to even and held within 0 to 100. So 0.875 becomes 87.5
    // and then 88, while 86.5 becomes 86.
    void percent_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("ratio half") << QByteArray("0.5") << QVariant(50);
        QTest::newRow("ratio 1") << QByteArray("1") << QVariant(100);
        QTest::newRow("text 1%") << QByteArray(R"("1%")") << QVariant(100);
        QTest::newRow("1.5 is a percent") << QByteArray("1.5") << QVariant(2);
        QTest::newRow("over 100") << QByteArray("250") << QVariant(100);
        QTest::newRow("negative") << QByteArray("-3") << QVariant(0);
        QTest::newRow("text 91%") << QByteArray(R"("91%")") << QVariant(91);
        QTest::newRow("ratio 0.875 to even") << QByteArray("0.875") << QVariant(88);
        QTest::newRow("86.5 to even") << QByteArray("86.5") << QVariant(86);
        QTest::newRow("ratio 0.91") << QByteArray("0.91") << QVariant(91);
        QTest::newRow("zero") << QByteArray("0") << QVariant(0);
        QTest::newRow("huge") << QByteArray("1e300") << QVariant(100);
        QTest::newRow("Persian ratio") << QByteArray(R"("۰٫۸۷۵")") << QVariant(88);
        QTest::newRow("unreadable") << QByteArray(R"("high")") << ABSENT;
    }
    void percent() {
        QFETCH(QByteArray, value);
        QFETCH(QVariant, expected);
        QCOMPARE(variant(reports::percent(json(value))), expected);
    }

    // Seconds are tried before minutes and hours, and a number field before a text field. A clock
    // text is shown in the same hours and minutes form as the numbers, and other text is passed on
    // as it stands, markup included.
    void duration_display_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QVariant>("expected");
        // An unreadable value in seconds does not end the search: the minutes field is tried next,
        // and 90 minutes give 1 hour 30.
        QTest::newRow("unreadable seconds, minutes")
            << QByteArray(R"({"avg_response_seconds":"soon","avg_response_minutes":90})")
            << QVariant("01h 30m");
        QTest::newRow("free text") << QByteArray(R"({"response_time":"about <b>2</b> hours"})")
                                   << QVariant("about <b>2</b> hours");
        // A clock text reads like every other duration.
        QTest::newRow("clock text")
            << QByteArray(R"({"avg_response_time":" 02:30 "})") << QVariant("02h 30m");
        QTest::newRow("clock text with seconds")
            << QByteArray(R"({"avg_response_time":"1:42:30"})") << QVariant("01h 42m");
        QTest::newRow("Persian clock text")
            << QByteArray(R"({"response_time":"۰:۰۴:۱۰"})") << QVariant("00h 04m");
        QTest::newRow("numbers before the clock text")
            << QByteArray(R"({"response_time":"9:00","response_minutes":5})")
            << QVariant("00h 05m");
        QTest::newRow("clock beyond a clock")
            << QByteArray(R"({"response_time":"1e300:00"})") << ABSENT;
        QTest::newRow("number under a text key")
            << QByteArray(R"({"response_time":12.5})") << QVariant("12.5");
        QTest::newRow("seconds before hours")
            << QByteArray(R"({"avg_response_hours":1,"avg_response_seconds":8280})")
            << QVariant("02h 18m");
        QTest::newRow("Persian hours")
            << QByteArray(R"({"average_response_hours":"۱٫۵"})") << QVariant("01h 30m");
        QTest::newRow("minutes text")
            << QByteArray(R"({"response_minutes":"12"})") << QVariant("00h 12m");
        QTest::newRow("empty text skipped")
            << QByteArray(R"({"avg_response_seconds":"","average_response_seconds":60})")
            << QVariant("00h 01m");
        // Two names for the same unit are different from two units: `avg_response_seconds` holds a
        // usable though unreadable value, so the 60 under the second name is not looked at.
        QTest::newRow("first usable key decides")
            << QByteArray(R"({"avg_response_seconds":"x","average_response_seconds":60})")
            << ABSENT;
        QTest::newRow("beyond a clock")
            << QByteArray(R"({"avg_response_seconds":1e300})") << ABSENT;
        QTest::newRow("boolean under a text key")
            << QByteArray(R"({"response_time":true})") << ABSENT;
        QTest::newRow("list under a text key")
            << QByteArray(R"({"response_time":["1h"]})") << ABSENT;
        QTest::newRow("nothing") << QByteArray(R"({"resolved":3})") << ABSENT;
    }
    void duration_display() {
        QFETCH(QByteArray, record);
        QFETCH(QVariant, expected);
        QCOMPARE(variant(reports::duration_display(::record(record))), expected);
    }

    // Gives hours as a number, and here an hours field wins over seconds, the reverse of
    // duration_display(). A text field counts just when it is a clock of two or three parts.
    void duration_hours_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("seconds") << QByteArray(R"({"avg_response_seconds":5400})") << QVariant(1.5);
        QTest::newRow("minutes text")
            << QByteArray(R"({"avg_response_minutes":"90"})") << QVariant(1.5);
        QTest::newRow("hours before seconds")
            << QByteArray(R"({"avg_response_seconds":7200,"response_hours":3})") << QVariant(3.0);
        QTest::newRow("H:M") << QByteArray(R"({"response_time":"02:30"})") << QVariant(2.5);
        // 1 hour + 15/60 + 36/3600 = 1 + 0.25 + 0.01.
        QTest::newRow("H:M:S") << QByteArray(R"({"response_time":"1:15:36"})") << QVariant(1.26);
        QTest::newRow("Persian H:M") << QByteArray(R"({"response_time":"۰۲:۳۰"})") << QVariant(2.5);
        QTest::newRow("blanks around parts")
            << QByteArray(R"({"response_time":" 1 : 30 "})") << QVariant(1.5);
        QTest::newRow("hours and minutes text")
            << QByteArray(R"({"response_time":"2h 30m"})") << ABSENT;
        QTest::newRow("number under a text key")
            << QByteArray(R"({"response_time":2.5})") << ABSENT;
        QTest::newRow("four parts") << QByteArray(R"({"response_time":"1:2:3:4"})") << ABSENT;
        QTest::newRow("one part") << QByteArray(R"({"response_time":"2"})") << ABSENT;
        QTest::newRow("empty part") << QByteArray(R"({"response_time":"1:"})") << ABSENT;
        // number() takes a comma as a separator and drops it, which would turn `1,5` into 15
        // hours; a clock part with a comma is refused instead.
        QTest::newRow("commas stay") << QByteArray(R"({"response_time":"1,5:00"})") << ABSENT;
        QTest::newRow("nothing") << QByteArray(R"({})") << ABSENT;
    }
    void duration_hours() {
        QFETCH(QByteArray, record);
        QFETCH(QVariant, expected);
        compare_number(variant(reports::duration_hours(::record(record))), expected);
    }

    // A real date, alone or with a full time after a blank, becomes month/day with two digits
    // each. Other text and non-zero numbers are returned without a change of wording, so that a
    // ready label like `Mon 19` survives; values with nothing to show become a dash.
    void day_label_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        const QString dash(reports::EM_DASH);
        QTest::newRow("date") << QByteArray(R"("2025-03-14")") << "03/14";
        QTest::newRow("date and time") << QByteArray(R"("2025-03-14 09:30:00")") << "03/14";
        QTest::newRow("without zero padding") << QByteArray(R"("2025-3-4")") << "03/04";
        QTest::newRow("short time, wide gap") << QByteArray(R"("2025-03-14   9:5:7")") << "03/14";
        QTest::newRow("blanks around") << QByteArray(R"("  2025-12-01 ")") << "12/01";
        QTest::newRow("missing") << QByteArray() << dash;
        QTest::newRow("null") << QByteArray("null") << dash;
        QTest::newRow("false") << QByteArray("false") << dash;
        QTest::newRow("zero") << QByteArray("0") << dash;
        QTest::newRow("empty") << QByteArray(R"("")") << dash;
        QTest::newRow("blank") << QByteArray(R"("   ")") << dash;
        QTest::newRow("list") << QByteArray(R"(["2025-03-14"])") << dash;
        QTest::newRow("number") << QByteArray("15") << "15";
        QTest::newRow("day name") << QByteArray(R"("Mon 19")") << "Mon 19";
        QTest::newRow("month name") << QByteArray(R"("14 Mar")") << "14 Mar";
        // The shape is right but the calendar has no such day, so the text is kept instead of
        // being turned into 02/30.
        QTest::newRow("no such day") << QByteArray(R"("2025-02-30")") << "2025-02-30";
        QTest::newRow("no such month") << QByteArray(R"("2025-13-01")") << "2025-13-01";
        QTest::newRow("ISO T") << QByteArray(R"("2025-03-14T09:30:00")") << "2025-03-14T09:30:00";
        // A time that is no full clock reading spoils the date with it: hour 24, second 60 and a
        // time without seconds each leave the whole text.
        QTest::newRow("hour 24") << QByteArray(R"("2025-03-14 24:00:00")") << "2025-03-14 24:00:00";
        QTest::newRow("second 60")
            << QByteArray(R"("2025-03-14 09:30:60")") << "2025-03-14 09:30:60";
        QTest::newRow("minutes only") << QByteArray(R"("2025-03-14 09:30")") << "2025-03-14 09:30";
    }
    void day_label() {
        QFETCH(QByteArray, value);
        QTEST(reports::day_label(json(value)), "expected");
    }
};

QTEST_APPLESS_MAIN(ReportValuesTest)
#include "test_report_values.moc"
