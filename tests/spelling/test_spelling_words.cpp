// What of a draft the spell checker looks at.

#include "app/spelling/spelling_words.h"

#include <QTest>

namespace {

// Writes the spans as one string that a data row can hold: "سلام، your" becomes "سلام:fa your:en".
// The text is cut from the draft by start and length, so a wrong offset shows up as a wrong word.
QString words_of(const QString& text) {
    QStringList out;
    for (const WordSpan& word : spelling_words(text)) {
        out << text.mid(word.start, word.length) + (word.script == WordScript::Persian
                                                        ? QStringLiteral(":fa")
                                                        : QStringLiteral(":en"));
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class SpellingWordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void words_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::newRow("Persian and English")
            << QStringLiteral("سلام، your refund is approved.")
            << QStringLiteral("سلام:fa your:en refund:en is:en approved:en");
        QTest::newRow("half-space inside a word")
            << QStringLiteral("من می‌خواهم کتاب‌ها را")
            << QStringLiteral("من:fa می‌خواهم:fa کتاب‌ها:fa را:fa");
        // The first word begins at index 1, after the half-space, and has length 4.
        QTest::newRow("half-space at a word's edge is not part of it")
            << QStringLiteral("\u200Cسلام\u200C دنیا") << QStringLiteral("سلام:fa دنیا:fa");
        QTest::newRow("inner apostrophe")
            << QStringLiteral("don't 'quote' it’s") << QStringLiteral("don't:en quote:en it’s:en");
        QTest::newRow("short vowels stay in the word")
            << QStringLiteral("لطفاً بفرمایید") << QStringLiteral("لطفاً:fa بفرمایید:fa");
        // Each of these is dropped whole. None of its parts, such as "shop" or "refund", may come
        // back as a word.
        QTest::newRow("addresses, mentions, shortcodes, hashtags")
            << QStringLiteral("see https://example.com/refund www.shop.ir a@b.ir @sara /refund "
                              "#vip example.com ok")
            << QStringLiteral("see:en ok:en");
        // One digit, Latin or Persian, at either end is enough to drop the word it touches.
        QTest::newRow("numbers and words with digits")
            << QStringLiteral("order 88421 ۱۲۳ 3rd A4 سفارش۲ done")
            << QStringLiteral("order:en done:en");
        // Words all in capitals are passed over as abbreviations, but a single capital such as "I"
        // is still a word.
        QTest::newRow("capitals and single capitals")
            << QStringLiteral("ASAP API I Refund") << QStringLiteral("I:en Refund:en");
        QTest::newRow("emoji and punctuation between words")
            << QStringLiteral("thanks😀ممنون 👍 (ok)!") << QStringLiteral("thanks:en ممنون:fa ok:en");
        // Where two scripts touch without a break neither half is taken, so "abc" is not reported
        // either. No spans at all join to an empty string.
        QTest::newRow("mixed scripts and other scripts")
            << QStringLiteral("abcسلام привет 你好") << QString();
    }
    void words() {
        QFETCH(QString, text);
        QFETCH(QString, words);
        QCOMPARE(words_of(text), words);
    }

    void word_at() {
        const QString text = QStringLiteral("سلام می‌خواهم 88421 refund");
        // Turns "no word here" into an empty string, so that each position can be compared with
        // plain text.
        const auto at = [&](qsizetype position) {
            const auto word = spelling_word_at(text, position);
            return word ? text.mid(word->start, word->length) : QString();
        };
        QCOMPARE(at(0), QStringLiteral("سلام"));
        QCOMPARE(at(4), QStringLiteral("سلام")); // at its end
        // The second word covers 5 to 12, and 7 is the half-space inside it, which must not split
        // the word.
        QCOMPARE(at(7), QStringLiteral("می‌خواهم"));
        QCOMPARE(at(16), QString()); // in the number
        // One past the last character, where the cursor stands after typing, still belongs to
        // "refund".
        QCOMPARE(at(text.size()), QStringLiteral("refund"));
    }
};

QTEST_APPLESS_MAIN(SpellingWordsTest)
#include "test_spelling_words.moc"
