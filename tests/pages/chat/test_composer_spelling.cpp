// The composer checks spelling with the shared checker once it has loaded,
// and corrects from its context menu.

#include "app/pages/chat/composer_text_edit.h"
#include "app/pages/chat/message_composer.h"
#include "app/widgets/common/spelling_menu.h"
#include "support/menu_ink.h"
#include "support/page_look.h"
#include "support/screenshots.h"

#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>

// Drives a shown MessageComposer through one draft that holds a misspelt Persian word and a
// misspelt English one. The wave underlines are read back from the editor's text layout, then the
// English word is corrected from the menu that the editor's SpellingMenu child builds. The steps
// depend on their order: the menu is asked for only after both underlines have appeared, and the
// edited signal is counted before and after the correction. The whole class is skipped when either
// dictionary is missing.
class ComposerSpellingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        use_application_look();
        const QDir dir(QStringLiteral("/usr/share/hunspell"));
        // A QSKIP in initTestCase skips the test functions too, so a machine without both
        // dictionaries reports a skip and not a timeout.
        if (!dir.exists(QStringLiteral("fa_IR.dic")) || !dir.exists(QStringLiteral("en_US.dic"))) {
            QSKIP("myspell-fa and hunspell-en-us are not installed (scripts/setup.sh test)");
        }
    }

    void misspelt_words_are_underlined_and_corrected() {
        MessageComposer composer;
        composer.resize(700, 160);
        composer.show();
        auto* edit = composer.findChild<ComposerTextEdit*>("messageInput");
        QVERIFY(edit);
        QSignalSpy edited(&composer, &MessageComposer::edited);
        const QString draft = QStringLiteral("سلام، سفارسش شما ثبت شد. Your refund is aproved.");
        composer.show_draft(draft, QStringLiteral("reply"));
        const auto underlined = [&] {
            QStringList out;
            // The underlines are looked up in the layout's formats, which lie over the text
            // without being part of the document. Reading the first block is enough because the
            // draft is a single paragraph.
            const QTextBlock block = edit->document()->firstBlock();
            for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
                if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline) {
                    out << block.text().mid(range.start, range.length);
                }
            }
            return out;
        };
        const QStringList misspelt{QStringLiteral("سفارسش"), QStringLiteral("aproved")};
        // The checker loads in the background, so the underlines are polled for up to 20 seconds.
        // The list must match exactly: a correct word underlined by mistake fails here as well.
        QTRY_COMPARE_WITH_TIMEOUT(underlined(), misspelt, 20000);
        QCOMPARE(edited.count(), 0); // underlining is not typing: no draft is written
        QVERIFY(!save_screenshot(composer, QStringLiteral("chat/composer_spelling")).isEmpty());

        QTextCursor at(edit->document());
        // Two characters past the start lands inside the word, between "p" and "r" of "aproved",
        // so the menu is asked about this word and not its neighbour.
        at.setPosition(int(draft.indexOf(QStringLiteral("aproved"))) + 2);
        auto* corrections = edit->findChild<SpellingMenu*>();
        QVERIFY(corrections);
        // The caller owns the menu that create_menu returns; the unique_ptr deletes it even when a
        // check below returns early.
        std::unique_ptr<QMenu> menu(corrections->create_menu(edit->cursorRect(at).center()));
        QVERIFY(menu);
        menu->popup(edit->mapToGlobal(edit->cursorRect(at).center()));
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        QVERIFY(!save_screenshot(*menu, QStringLiteral("chat/composer_spelling_menu")).isEmpty());
        QString why;
        QVERIFY2(menu_reads_right_to_left(*menu, &why), qPrintable(why));
        QAction* approved = nullptr;
        for (QAction* action : menu->actions()) {
            // An action with another text leaves the earlier find in place, so the pointer stays
            // null only if no entry reads "approved".
            approved = action->text() == QStringLiteral("approved") ? action : approved;
        }
        QVERIFY(approved);
        approved->trigger();
        QCOMPARE(composer.text(),
                 QStringLiteral("سلام، سفارسش شما ثبت شد. Your refund is approved."));
        // Read without waiting: the corrected word must lose its underline at once, while the
        // Persian one keeps its own.
        QCOMPARE(underlined(), QStringList{QStringLiteral("سفارسش")});
        QCOMPARE(edited.count(), 1); // a correction is an edit: the draft follows it
    }
};

QTEST_MAIN(ComposerSpellingTest)
#include "test_composer_spelling.moc"
