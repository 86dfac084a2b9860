/*
 * Checks the path from received text to text fit for display. plain_text_content decodes HTML
 * character references and drops direction controls, and safe_plain_text gives the same content in
 * the form that shown() builds. The tables feed both functions the same input, so a row fails if
 * either one drifts. Further tests cover menu_text, which also doubles ampersands, display_text,
 * which takes text that is already decoded, and the value types that safe_plain_text accepts.
 */
#include "app/utils/plain_text.h"
#include "support/shown_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

class PlainTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void references_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no reference") << "plain text"
                                      << "plain text";
        QTest::newRow("ampersand") << "Tom &amp; Jerry"
                                   << "Tom & Jerry";
        QTest::newRow("tags stay text") << "&lt;b&gt;bold&lt;/b&gt;"
                                        << "<b>bold</b>";
        QTest::newRow("literal tags untouched") << "<i>x</i>"
                                                << "<i>x</i>";
        // A few old names such as amp and copy are decoded even with no semicolon; the space after
        // them stays.
        QTest::newRow("legacy without semicolon") << "a &amp b &copy 2024"
                                                  << "a & b \u00A9 2024";
        // No longer name matches, so "not" is decoded alone and "it;" is left as text.
        QTest::newRow("legacy prefix of a longer word") << "&notit;"
                                                        << "\u00ACit;";
        QTest::newRow("full name beats legacy prefix") << "&notin;"
                                                       << "\u2209";
        QTest::newRow("name needing semicolon, without") << "&hellip here"
                                                         << "&hellip here";
        QTest::newRow("name needing semicolon") << "wait&hellip;"
                                                << "wait\u2026";
        // An unknown name and a lone ampersand at the end of the input both pass through
        // unchanged.
        QTest::newRow("unknown name") << "&bogus; &"
                                      << "&bogus; &";
        QTest::newRow("case matters") << "&AMP; &Amp;"
                                      << "& &Amp;";
        // One name can yield two code points, so a lookup result cannot be held as a single
        // character.
        QTest::newRow("two code points") << "&NotEqualTilde;"
                                         << "\u2242\u0338";
        QTest::newRow("longest name") << "&CounterClockwiseContourIntegral;"
                                      << "\u2233";
        QTest::newRow("decimal") << "&#1587;&#1604;&#1575;&#1605;"
                                 << "سلام";
        QTest::newRow("hex either case") << "&#x41;&#X62;&#x1F600;"
                                         << "Ab\U0001F600";
        // Decimal digits end at "x", so 65 gives "A" and the "x" remains.
        QTest::newRow("numeric without semicolon") << "&#65x"
                                                   << "Ax";
        // Numbers 128 to 159 are read as windows-1252 bytes where that set defines a character:
        // 128 is the euro sign, not a C1 control.
        QTest::newRow("windows-1252 range") << "&#128;&#x92;"
                                            << "\u20AC\u2019";
        // 0x110000 is one past the last code point, and 99999999999 does not even fit in 32 bits;
        // both give U+FFFD.
        QTest::newRow("null and out of range") << "&#0;&#x110000;&#99999999999;"
                                               << "\uFFFD\uFFFD\uFFFD";
        // Half of a surrogate pair is no character by itself and would leave the UTF-16 string
        // malformed.
        QTest::newRow("surrogate") << "&#xD800;"
                                   << "\uFFFD";
        QTest::newRow("no digits") << "&#; &#x; &#xg"
                                   << "&#; &#x; &#xg";
        // Decoding is a single pass: the "&" it produces is not joined with "lt;" and read again.
        QTest::newRow("double escaped decodes once") << "&amp;lt;"
                                                     << "&lt;";
        // U+200C, the zero-width non-joiner, shapes Persian words and is not a direction control,
        // so it has to survive.
        QTest::newRow("persian kept") << "سلام\u200Cها"
                                      << "سلام\u200Cها";
    }
    void references() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(plain_text_content(input), expected);
        QCOMPARE(safe_plain_text(input), shown(expected));
    }

    // Names that would reorder themselves or the text after them.
    void direction_controls_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("content");
        // With U+202E left in, the tail would be drawn backwards and the name would look like
        // "invoiceexe.txt".
        QTest::newRow("override posing as another file")
            << QStringLiteral("invoice\u202Etxt.exe") << QStringLiteral("invoicetxt.exe");
        QTest::newRow("embeddings and overrides")
            << QStringLiteral("a\u202Ab\u202Bc\u202Cd\u202De\u202Ef") << QStringLiteral("abcdef");
        QTest::newRow("isolates") << QStringLiteral("\u2066a\u2069\u2067b\u2069\u2068c\u2069")
                                  << QStringLiteral("abc");
        QTest::newRow("unbalanced isolate")
            << QStringLiteral("Sara\u2067") << QStringLiteral("Sara");
        // 8238 is U+202E. It exists only after decoding, so stripping the raw input alone would
        // miss it.
        QTest::newRow("override by decimal reference")
            << QStringLiteral("x&#8238;gpj.exe") << QStringLiteral("xgpj.exe");
        // Each number ends at the first character that is not a digit of its base: "b" ends the
        // decimal one, while the hex one needs "-", as "c" would count as a digit.
        QTest::newRow("references without semicolon")
            << QStringLiteral("&#x202e;a&#8234b&#X2066-c") << QStringLiteral("ab-c");
        QTest::newRow("isolate references")
            << QStringLiteral("&#x2067;علی&#x2069;") << QStringLiteral("علی");
        QTest::newRow("only controls") << QStringLiteral("\u202E&#x2069;\u2066") << QString();
        // U+200F, U+200E and U+061C are kept: they act as invisible letters and open no span that
        // could reach later text.
        QTest::newRow("marks stay") << QStringLiteral("\u200Fعلی\u200E Ali\u061C")
                                    << QStringLiteral("\u200Fعلی\u200E Ali\u061C");
        QTest::newRow("persian then english")
            << QStringLiteral("سفارش Order 12") << QStringLiteral("سفارش Order 12");
        QTest::newRow("english then persian")
            << QStringLiteral("Order سفارش ۱۲") << QStringLiteral("Order سفارش ۱۲");
        QTest::newRow("half-space kept")
            << QStringLiteral("پیام\u200Cها") << QStringLiteral("پیام\u200Cها");
        QTest::newRow("markup stays text")
            << QStringLiteral("<b>\u202Eboom</b>") << QStringLiteral("<b>boom</b>");
    }
    void direction_controls() {
        QFETCH(QString, input);
        QFETCH(QString, content);
        QCOMPARE(plain_text_content(input), content);
        QCOMPARE(safe_plain_text(input), shown(content));
    }

    // Menus and buttons read one '&' as a shortcut mark; their texts keep it.
    void menu_texts_keep_ampersands() {
        // The decoded "&amp;" and the bare "&" are both doubled, so each is drawn as one
        // ampersand.
        QCOMPARE(menu_text(QStringLiteral("R&amp;D & Co")), shown(QStringLiteral("R&&D && Co")));
        QCOMPARE(menu_text(QStringLiteral("\u202Eسارا")), shown(QStringLiteral("سارا")));
        QCOMPARE(menu_text(QString()), QString());
    }

    // Showing a shown text again does not nest isolates; a text that is plain
    // already is not decoded a second time.
    void display_form_is_stable() {
        // One decoding step turns "&amp;amp;" into "&amp;", which the later display_text calls
        // must leave alone.
        const QString once = safe_plain_text(QStringLiteral("Sara &amp;amp; علی"));
        QCOMPARE(once, shown(QStringLiteral("Sara &amp; علی")));
        QCOMPARE(display_text(once), once);
        // display_text still strips the override, though it does not decode the reference.
        QCOMPARE(display_text(QStringLiteral("Sara &amp; \u202Eعلی")),
                 shown(QStringLiteral("Sara &amp; علی")));
        QCOMPARE(display_text(QStringLiteral("\u2067")), QString());
    }

    void values_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
        QTest::newRow("integer") << QJsonValue(42) << "42";
        // JSON numbers are doubles, so a whole one must print without a decimal part.
        QTest::newRow("whole double") << QJsonValue(3.0) << "3";
        QTest::newRow("string") << QJsonValue(QStringLiteral("a&gt;b")) << "a>b";
    }
    void values() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QCOMPARE(safe_plain_text(value), shown(expected));
    }

    // Calls safe_plain_text directly with each argument type, since a table column has one fixed
    // type.
    void other_kinds_of_value() {
        QCOMPARE(safe_plain_text(DisplayValue()), QString());
        QCOMPARE(safe_plain_text(3), shown(QStringLiteral("3")));
        // Too large for 32 bits, so a narrowing conversion on the way would show here.
        QCOMPARE(safe_plain_text(qint64(9000000000)), shown(QStringLiteral("9000000000")));
        QCOMPARE(safe_plain_text(std::optional<QString>()), QString());
        QCOMPARE(safe_plain_text("x &lt; y"), shown(QStringLiteral("x < y")));
        // Being const, the object's operator[] returns a QJsonValue rather than a reference object
        // that can be written through.
        const QJsonObject record{{QStringLiteral("name"), QStringLiteral("R&amp;D")}};
        QCOMPARE(safe_plain_text(record[QStringLiteral("name")]), shown(QStringLiteral("R&D")));
        QCOMPARE(plain_text_content(record[QStringLiteral("name")]), QStringLiteral("R&D"));
        // value() gives an undefined QJsonValue for a missing key, which ends as empty text.
        QCOMPARE(safe_plain_text(record.value(QStringLiteral("missing"))), QString());
    }
};

// Runs the tests without creating an application object, so the tested functions cannot depend on
// one here.
QTEST_APPLESS_MAIN(PlainTextTest)
#include "test_plain_text.moc"
