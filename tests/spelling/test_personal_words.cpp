// The operator's own dictionary words: per workspace and user in the
// settings store, for the run only without a session.

#include "app/spelling/personal_words.h"
#include "support/isolation.h"

#include <QSignalSpy>
#include <QTest>

// PersonalWords::instance() is one object shared by both tests, so each of them ends with
// set_scope(std::nullopt) and leaves no operator selected for the next one.
class PersonalWordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kept_per_operator() {
        IsolatedEnvironment env;
        PersonalWords& words = PersonalWords::instance();
        QSignalSpy changed(&words, &PersonalWords::changed);
        words.set_scope(QStringLiteral("7/12"));
        QCOMPARE(words.words(), QSet<QString>());
        words.add(QStringLiteral("Mehrpak"));
        words.add(QStringLiteral("اسنپ‌باکس"));
        words.add(QStringLiteral("Mehrpak")); // once only
        // Three adds give two signals: the repeated word is silent. The spy was listening before
        // set_scope(), so choosing a scope without words is silent too.
        QCOMPARE(changed.count(), 2);

        words.set_scope(QStringLiteral("7/13")); // another operator
        QCOMPARE(words.words(), QSet<QString>());
        words.set_scope(QStringLiteral("7/12"));
        QCOMPARE(words.words(),
                 (QSet<QString>{QStringLiteral("Mehrpak"), QStringLiteral("اسنپ‌باکس")}));
        // Read past PersonalWords, straight from the store: the scope is the tail of the key, and
        // the repeat left no third entry.
        QCOMPARE(QSettings().value("preferences/spelling_words/7/12").toStringList().size(), 2);
        words.set_scope(std::nullopt);
    }

    void without_a_session_for_the_run_only() {
        IsolatedEnvironment env;
        PersonalWords& words = PersonalWords::instance();
        words.set_scope(std::nullopt);
        words.add(QStringLiteral("Mehrpak"));
        QVERIFY(words.words().contains(QStringLiteral("Mehrpak")));
        QCOMPARE(QSettings().allKeys(), QStringList());
        words.set_scope(QStringLiteral("7/12"));
        // Words added without a session are not carried over into the scope that is chosen next.
        QCOMPARE(words.words(), QSet<QString>());
        words.set_scope(std::nullopt);
    }
};

QTEST_GUILESS_MAIN(PersonalWordsTest)
#include "test_personal_words.moc"
