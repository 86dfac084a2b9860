// The composer checks spelling with the shared checker once it has loaded.

#include "app/pages/chat/composer_text_edit.h"
#include "app/pages/chat/message_composer.h"
#include "app/styles/palette.h"
#include "support/page_look.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

class ComposerSpellingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        use_application_look();
        if (!QDir(QStringLiteral("/usr/share/hunspell")).exists(QStringLiteral("en_US.dic"))) {
            QSKIP("hunspell-en-us is not installed (scripts/setup.sh test)");
        }
    }

    void misspelt_words_are_underlined_without_an_edit() {
        MessageComposer composer;
        composer.show();
        auto* edit = composer.findChild<ComposerTextEdit*>("messageInput");
        QVERIFY(edit);
        QSignalSpy edited(&composer, &MessageComposer::edited);
        composer.show_draft(QStringLiteral("Your refund is aproved"), QStringLiteral("reply"));
        const auto underlined = [&] {
            const QTextBlock block = edit->document()->firstBlock();
            for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
                if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline) {
                    return block.text().mid(range.start, range.length);
                }
            }
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(underlined(), QStringLiteral("aproved"), 20000);
        QCOMPARE(edited.count(), 0); // underlining is not typing: no draft is written
    }
};

QTEST_MAIN(ComposerSpellingTest)
#include "test_composer_spelling.moc"
