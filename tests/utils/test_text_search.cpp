/*
 * Runs TextMatcher over rows of text and query and compares the ranges it returns with the
 * original text. Each row of matches_data goes through matches(), which cuts every range out of
 * the unfolded text, so a range that is right in the folded form but mapped back wrongly fails.
 * folded_form looks at the folding itself and at FoldedText::original, which turns a folded range
 * into an original one. Positions are UTF-16 code units, as QString counts them.
 */
#include "app/utils/text_search.h"

#include <QTest>

Q_DECLARE_METATYPE(QList<qsizetype>)

class TextSearchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each match as the part of the original text it covers, and where it starts.
    void matches_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("covered");
        // Starts are checked beside the covered text because equal text can begin in several
        // places: in "aaaa", "aa" reads the same from 0, 1 and 2.
        QTest::addColumn<QList<qsizetype>>("starts");
        QTest::newRow("english, any case")
            << "Refund sent. REFUND again, refunded"
            << "refund" << QStringList{"Refund", "REFUND", "refund"} << QList<qsizetype>{0, 13, 27};
        // The query loses the blanks at its ends before the search, so it also matches at the very
        // start of the text.
        QTest::newRow("query in capitals, blanks at its ends")
            << "order 88421 is approved"
            << "  ORDER " << QStringList{"order"} << QList<qsizetype>{0};
        // The search goes on from the end of a match: after 0..1 it resumes at 2, so no match
        // starts at 1.
        QTest::newRow("no overlap") << "aaaa"
                                    << "aa" << QStringList{"aa", "aa"} << QList<qsizetype>{0, 2};
        QTest::newRow("persian") << "سلام، سفارش شما ارسال شد"
                                 << "سفارش" << QStringList{"سفارش"} << QList<qsizetype>{6};
        // The half-space is skipped both in the text and in the query.
        QTest::newRow("half-space in the text")
            << "من می\u200Cخواهم"
            << "میخواهم" << QStringList{"می\u200Cخواهم"} << QList<qsizetype>{3};
        QTest::newRow("half-space in the query")
            << "من میخواهم"
            << "می\u200Cخواهم" << QStringList{"میخواهم"} << QList<qsizetype>{3};
        // The first match covers seven units for four query letters, three of them tatweel. The
        // joiner at 9 comes before the second match and stays out of it, so that one starts at 10.
        QTest::newRow("joiner and tatweel")
            << "سلـــام و\u200Dسلام"
            << "سلام" << QStringList{"سلـــام", "سلام"} << QList<qsizetype>{0, 10};
        QTest::newRow("arabic yeh and kaf in the text")
            << "كتاب علي"
            << "کتاب علی" << QStringList{"كتاب علي"} << QList<qsizetype>{0};
        QTest::newRow("arabic forms in the query")
            << "یک کیک"
            << "كيك" << QStringList{"کیک"} << QList<qsizetype>{3};
        QTest::newRow("alef maksura, hamza on waw")
            << "موسى مؤمن"
            << "موسی مومن" << QStringList{"موسى مؤمن"} << QList<qsizetype>{0};
        QTest::newRow("hamza on yeh") << "مسئله"
                                      << "مسیله" << QStringList{"مسئله"} << QList<qsizetype>{0};
        QTest::newRow("hamza on alef") << "أحمد و إيران"
                                       << "احمد" << QStringList{"أحمد"} << QList<qsizetype>{0};
        QTest::newRow("madda") << "آب"
                               << "اب" << QStringList{"آب"} << QList<qsizetype>{0};
        QTest::newRow("teh marbuta and heh with yeh")
            << "علاقة خانۀ"
            << "علاقه خانه" << QStringList{"علاقة خانۀ"} << QList<qsizetype>{0};
        // Marks after the last letter go with the match.
        QTest::newRow("vowel marks") << "كتابٌ جديدٌ"
                                     << "کتاب" << QStringList{"كتابٌ"} << QList<qsizetype>{0};
        QTest::newRow("marks inside the query's letters")
            << "مُحَمَّد"
            << "محمد" << QStringList{"مُحَمَّد"} << QList<qsizetype>{0};
        QTest::newRow("latin accents")
            << "Café crème"
            << "cafe creme" << QStringList{"Café crème"} << QList<qsizetype>{0};
        QTest::newRow("digits of three scripts")
            << "سفارش ۸۸۴۲۱ و ٨٨٤٢١ و 88421"
            << "88421" << QStringList{"۸۸۴۲۱", "٨٨٤٢١", "88421"} << QList<qsizetype>{6, 14, 22};
        QTest::newRow("persian digits in the query")
            << "order 88421"
            << "۸۸۴" << QStringList{"884"} << QList<qsizetype>{6};
        QTest::newRow("blanks and line breaks are one blank")
            << "thank\r\n  you"
            << "thank you" << QStringList{"thank\r\n  you"} << QList<qsizetype>{0};
        // The emoji is a surrogate pair, two units, and the blank is one, so the word starts at 3.
        QTest::newRow("emoji before the match")
            << "🙂 سلام"
            << "سلام" << QStringList{"سلام"} << QList<qsizetype>{3};
        QTest::newRow("nothing found") << "hello"
                                       << "bye" << QStringList{} << QList<qsizetype>{};
        QTest::newRow("empty query") << "hello"
                                     << "" << QStringList{} << QList<qsizetype>{};
        // The query is not empty as typed, but nothing is left of it once folded, and an empty
        // folded query matches nowhere.
        QTest::newRow("query of half-spaces only")
            << "a\u200Cb"
            << "\u200C" << QStringList{} << QList<qsizetype>{};
        QTest::newRow("empty text") << ""
                                    << "a" << QStringList{} << QList<qsizetype>{};
    }
    void matches() {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QStringList, covered);
        QFETCH(QList<qsizetype>, starts);
        QStringList got;
        QList<qsizetype> got_starts;
        for (const TextRange& range : TextMatcher(query).matches(text)) {
            got << text.mid(range.start, range.length);
            got_starts << range.start;
        }
        QCOMPARE(got, covered);
        QCOMPARE(got_starts, starts);
    }

    void folded_form() {
        QCOMPARE(FoldedText(QStringLiteral("Ali علي ۱۲ می\u200Cروم")).folded(),
                 QStringLiteral("ali علی 12 میروم"));
        QCOMPARE(TextMatcher(QStringLiteral(" KÉ ")).folded_query(), QStringLiteral("ke"));
        // Out of the folded text's bounds: nothing.
        const FoldedText folded(QStringLiteral("abc"));
        // A range that runs past the end (2 + 5 over a length of 3) or has no length gives an
        // empty TextRange, while 1 + 2 ends exactly at 3 and is valid.
        QCOMPARE(folded.original({2, 5}), TextRange{});
        QCOMPARE(folded.original({1, 0}), TextRange{});
        QCOMPARE(folded.original({1, 2}), (TextRange{1, 2}));
    }
};

QTEST_APPLESS_MAIN(TextSearchTest)
#include "test_text_search.moc"
