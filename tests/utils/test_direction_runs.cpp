/*
 * Pins down two functions for text of mixed direction. contains_rtl tells whether a text holds
 * right-to-left characters, and its rows sit on both sides of the range edges.
 * isolate_left_to_right_runs wraps Latin runs in invisible isolate marks, and its rows fix where a
 * run starts and ends. Both tests are pure string comparisons, so they run without an application
 * object.
 */
#include "app/utils/direction_runs.h"

#include <QTest>

class DirectionRunsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void contains_rtl_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        // A null QString and an empty one are separate rows, and both must give false.
        QTest::newRow("absent") << QString() << false;
        QTest::newRow("empty") << QStringLiteral("") << false;
        QTest::newRow("latin") << QStringLiteral("Hello, world 123") << false;
        QTest::newRow("persian word") << QStringLiteral("سلام") << true;
        QTest::newRow("one persian word in latin") << QStringLiteral("Order سفارش shipped") << true;
        // Digits from the Arabic block count here even with no letter beside them, while the
        // isolating test leaves such digits unwrapped.
        QTest::newRow("persian digits only") << QStringLiteral("Ticket ۱۲۳") << true;
        QTest::newRow("hebrew") << QStringLiteral("שלום") << true;
        // U+FB1D is the first code that counts in this block; the next row takes U+FB1C, one
        // lower, which must not.
        QTest::newRow("presentation form A") << QStringLiteral("x\uFB1D") << true;
        QTest::newRow("below presentation form A") << QStringLiteral("x\uFB1C") << false;
        // U+FEFF counts as right-to-left although it is no letter, so a stray byte order mark
        // alone turns the answer to true.
        QTest::newRow("byte order mark only") << QStringLiteral("abc\uFEFF") << true;
        QTest::newRow("zero-width non-joiner only") << QStringLiteral("a\u200Cb") << false;
        QTest::newRow("after arabic extended") << QStringLiteral("\u0900") << false;
        QTest::newRow("before hebrew") << QStringLiteral("\u058F") << false;
        // The isolate a shown text comes in decides nothing.
        QTest::newRow("isolated persian") << QStringLiteral("\u2068سلام\u2069") << true;
        QTest::newRow("isolated latin") << QStringLiteral("\u2068Sara\u2069") << false;
        QTest::newRow("isolate marks only") << QStringLiteral("\u2068\u2069") << false;
    }
    void contains_rtl() {
        QFETCH(QString, text);
        QFETCH(bool, rtl);
        // The leading :: is needed because the test slot of the same name hides the free function
        // inside the class.
        QCOMPARE(::contains_rtl(text), rtl);
    }

    // Latin runs after Persian letters get isolates of their own ("<" and
    // ">" stand for U+2066 and U+2069 here).
    void isolated_runs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("isolated");
        QTest::newRow("latin only") << "/registered"
                                    << "/registered";
        QTest::newRow("persian only") << "سلام دنیا"
                                      << "سلام دنیا";
        QTest::newRow("ticket number") << "تیکت #1723"
                                       << "تیکت <#1723>";
        // The Persian letter may stand on an earlier line: the run opens its own line here and is
        // still wrapped.
        QTest::newRow("order at a line start") << "دوبار کسر شد.\n#ORD-88421 و مبلغ"
                                               << "دوبار کسر شد.\n<#ORD-88421> و مبلغ";
        QTest::newRow("shortcode") << "کد /registered را بزنید"
                                   << "کد </registered> را بزنید";
        // "Sara" comes before the first Persian letter and stays bare; "Tehran" comes after it and
        // is wrapped.
        QTest::newRow("latin first keeps its direction") << "Sara کریمی از Tehran"
                                                         << "Sara کریمی از <Tehran>";
        QTest::newRow("a name of two words") << "مسئول: Daniel Reed"
                                             << "مسئول: <Daniel Reed>";
        // A closing mark stays outside the run, but the brackets, percent sign and leading plus in
        // the next rows belong to it.
        QTest::newRow("sentence marks outside") << "گفت Hello! بعد"
                                                << "گفت <Hello>! بعد";
        QTest::newRow("brackets around") << "علی (Ali)"
                                         << "علی <(Ali)>";
        QTest::newRow("percent and e-mail") << "تخفیف 50% به sara@example.com."
                                            << "تخفیف <50%> به <sara@example.com>.";
        QTest::newRow("phone number") << "تلفن: +98 912 345 6789"
                                      << "تلفن: <+98 912 345 6789>";
        QTest::newRow("persian digits") << "سفارش ۱۲۳"
                                        << "سفارش ۱۲۳";
        QTest::newRow("marks are no letters") << "\u200Fعلی\u200E Ali\u061C"
                                              << "\u200Fعلی\u200E <Ali>\u061C";
        QTest::newRow("emoji") << "ممنون 🙏"
                               << "ممنون 🙏";
        // U+0301 is a combining accent on the "e", so the isolate must close after it and not
        // between the two.
        QTest::newRow("a letter's mark") << "نام Cafe\u0301 است"
                                         << "نام <Cafe\u0301> است";
        // An isolate does not reach past the end of a paragraph, so each line needs its own pair,
        // with the line break between them.
        QTest::newRow("line breaks end runs") << "تیکت A\nB"
                                              << "تیکت <A>\n<B>";
    }
    void isolated_runs() {
        QFETCH(QString, text);
        QFETCH(QString, isolated);
        // Only the expected text is translated, so a row can't use "<" or ">" as literal
        // characters in it.
        isolated.replace(u'<', QChar(0x2066)).replace(u'>', QChar(0x2069));
        QCOMPARE(isolate_left_to_right_runs(text), isolated);
    }
};

QTEST_APPLESS_MAIN(DirectionRunsTest)
#include "test_direction_runs.moc"
