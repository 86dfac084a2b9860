// The Persian and English dictionaries of the distribution behind the
// composer's underlines, and what happens without them.

#include "app/spelling/spell_checker.h"
#include "support/stdout_capture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString SYSTEM_DICTIONARIES = QStringLiteral("/usr/share/hunspell");

// Both word lists are needed, since the tests expect Persian and English answers from the same
// checker.
bool system_dictionaries() {
    const QDir dir(SYSTEM_DICTIONARIES);
    return dir.exists(QStringLiteral("fa_IR.dic")) && dir.exists(QStringLiteral("en_US.dic"));
}

// A failed open is recorded as a failure and leaves this helper, but not the test that called it.
// The file is closed on return, so the bytes are on disk before a checker reads them.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The tests on the system dictionaries share one checker, so a test that changes it has to put it
// back. The others build their own from a temporary folder.
class SpellCheckerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // A skip here skips the whole class, including the tests that bring their own dictionary
        // files.
        if (!system_dictionaries()) {
            QSKIP("myspell-fa and hunspell-en-us are not installed (scripts/setup.sh test)");
        }
        checker_ = std::make_unique<SpellChecker>(QStringList{SYSTEM_DICTIONARIES});
    }

    // The expected verdict holds for each part of a row that is separated by spaces, so a row with
    // two words needs both to be right.
    void words_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("correct");
        QTest::newRow("Persian") << QStringLiteral("سلام") << true;
        QTest::newRow("Persian misspelt") << QStringLiteral("سفارسش") << false;
        QTest::newRow("half-space in the list") << QStringLiteral("می‌خواهم") << true;
        QTest::newRow("half-space, the list has it joined")
            << QStringLiteral("کتاب‌ها") << true;
        QTest::newRow("half-space, parts in the list")
            << QStringLiteral("سفارش‌های") << true;
        QTest::newRow("half-space, a suffix") << QStringLiteral("مرجوعی‌ها") << true;
        QTest::newRow("half-space, a misspelt part")
            << QStringLiteral("کتاب‌هاسش") << false;
        QTest::newRow("suffix written joined") << QStringLiteral("پشتیبانی سفارشهای") << true;
        // Written with the Arabic letters U+064A and U+0643, where Persian spelling has U+06CC and
        // U+06A9. Keyboards differ in this, so it must not count as a mistake.
        QTest::newRow("Arabic yeh and kaf") << QStringLiteral("مشتري كمك") << true;
        QTest::newRow("short vowel") << QStringLiteral("لطفاً") << true;
        QTest::newRow("English") << QStringLiteral("approved") << true;
        QTest::newRow("English capitalised") << QStringLiteral("Refund") << true;
        // The apostrophe is the typographic U+2019, not the ASCII one.
        QTest::newRow("English apostrophe") << QStringLiteral("don’t") << true;
        QTest::newRow("English misspelt") << QStringLiteral("aproved") << false;
        QTest::newRow("English misspelt capitalised") << QStringLiteral("Recieve") << false;
        // With no Cyrillic dictionary nothing can be said about the word, and it passes rather
        // than being underlined.
        QTest::newRow("script without a dictionary") << QStringLiteral("привет") << true;
    }
    void words() {
        QFETCH(QString, word);
        QFETCH(bool, correct);
        for (const QString& part : word.split(QLatin1Char(' '))) {
            QCOMPARE(checker_->is_correct(part), correct);
            QCOMPARE(checker_->is_correct(part), correct); // from the cache
        }
    }

    void suggestions_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Persian") << QStringLiteral("سفارسش") << QStringLiteral("سفارش");
        QTest::newRow("English") << QStringLiteral("aproved") << QStringLiteral("approved");
        // The suggestion has to keep the capital of the misspelt word: "Receive", not "receive".
        QTest::newRow("English capitalised")
            << QStringLiteral("Recieve") << QStringLiteral("Receive");
    }
    void suggestions() {
        QFETCH(QString, word);
        QFETCH(QString, expected);
        const QStringList found = checker_->suggestions(word);
        // Only membership is checked, because the order and the other entries depend on the
        // installed dictionary. On failure the message lists what was found.
        QVERIFY2(found.contains(expected), qPrintable(found.join(QLatin1Char(','))));
        QVERIFY(found.size() <= SpellChecker::MAX_SUGGESTIONS);
        QCOMPARE(checker_->suggestions(QStringLiteral("approved")), QStringList());
    }

    void the_operators_words_are_correct() {
        // Asked before the word is added, so a remembered "wrong" would make the same question
        // fail after set_personal_words().
        QVERIFY(!checker_->is_correct(QStringLiteral("Mehrpak")));
        checker_->set_personal_words({QStringLiteral("Mehrpak"), QStringLiteral("دیجیکالایی")});
        QVERIFY(checker_->is_correct(QStringLiteral("Mehrpak")));
        QVERIFY(checker_->is_correct(QStringLiteral("دیجیکالایی")));
        QVERIFY(!checker_->is_correct(QStringLiteral("aproved")));
        // Each call replaces the whole set, so an empty one takes the words back and leaves the
        // shared checker as it was.
        checker_->set_personal_words({});
        QVERIFY(!checker_->is_correct(QStringLiteral("Mehrpak")));
    }

    void missing_dictionaries_check_nothing() {
        QTemporaryDir empty;
        // Capturing starts before the checker exists, so that nothing it prints is missed.
        StdoutCapture out;
        SpellChecker checker({empty.path()});
        QVERIFY(!checker.has_dictionary(WordScript::Persian));
        QVERIFY(!checker.has_dictionary(WordScript::Latin));
        QVERIFY(checker.is_correct(QStringLiteral("aproved")));
        QVERIFY(checker.is_correct(QStringLiteral("سفارسش")));
        QCOMPARE(checker.suggestions(QStringLiteral("aproved")), QStringList());
        // One line for Persian and one for Latin, although each script was asked about several
        // times.
        QCOMPARE(out.text().count(QStringLiteral("[Spelling] no dictionary")), 2);
    }

    void dictionary_in_its_own_encoding() {
        // An ISO 8859-1 word list, and one in an encoding the checker cannot read.
        QTemporaryDir dir;
        write(dir.filePath("en_US.aff"), "SET ISO8859-1\nTRY aefc\n");
        // The first line of a .dic file is its number of entries. Byte E9 is "é" in ISO 8859-1 and
        // is not valid UTF-8 here, so the word matches only if the SET line of the .aff file is
        // obeyed.
        write(dir.filePath("en_US.dic"), "2\ncaf\xE9\nmenu\n");
        write(dir.filePath("fa_IR.aff"), "SET KOI8-R\n");
        write(dir.filePath("fa_IR.dic"), "1\nx\n");
        StdoutCapture out;
        SpellChecker checker({dir.path()});
        QVERIFY(checker.has_dictionary(WordScript::Latin));
        QVERIFY(checker.is_correct(QStringLiteral("café")));
        QVERIFY(!checker.is_correct(QStringLiteral("cafe")));
        QCOMPARE(checker.suggestions(QStringLiteral("cafe")), QStringList{QStringLiteral("café")});
        // An encoding that cannot be read costs only its own script: Persian counts as having no
        // dictionary while the Latin one beside it works.
        QVERIFY(!checker.has_dictionary(WordScript::Persian));
        QVERIFY(out.text().contains(QStringLiteral("unsupported dictionary encoding KOI8-R")));
    }

    void the_application_root_comes_first() {
        const QStringList folders = SpellChecker::default_folders();
        // value() gives an empty string for an index past the end, so a list that is too short
        // fails the comparison instead of stopping the run.
        QVERIFY(folders.value(0).endsWith(QStringLiteral("/dictionaries")));
        QCOMPARE(folders.value(1), SYSTEM_DICTIONARIES);
    }

private:
    std::unique_ptr<SpellChecker> checker_;
};

QTEST_GUILESS_MAIN(SpellCheckerTest)
#include "test_spell_checker.moc"
