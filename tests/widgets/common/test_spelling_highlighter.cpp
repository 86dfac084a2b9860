// Misspelt words underlined in a text field and corrected from its context
// menu, with the distribution's Persian and English dictionaries.

#include "app/spelling/personal_words.h"
#include "app/spelling/spell_checker.h"
#include "app/styles/palette.h"
#include "app/widgets/common/spelling_highlighter.h"
#include "app/widgets/common/spelling_menu.h"
#include "support/ink.h"
#include "support/page_look.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <memory>

namespace {

// Serves both to look for the two .dic files and as the checker's search directory, so the skip
// and the checker agree on the place.
const QString SYSTEM_DICTIONARIES = QStringLiteral("/usr/share/hunspell");

// A text field with underlines and corrections, as the composer has them.
struct Field {
    QTextEdit edit;
    SpellingHighlighter* highlighter;
    SpellingMenu* menu;

    explicit Field(SpellChecker* checker) {
        // Rich text that is pasted or dropped then arrives as plain text, without underlines or
        // colours of its own.
        edit.setAcceptRichText(false);
        // The highlighter comes before the menu because the menu is given a pointer to it.
        highlighter = new SpellingHighlighter(edit.document(), checker);
        menu = new SpellingMenu(&edit, highlighter);
        edit.resize(520, 120);
        edit.show();
    }

    // The words the layout underlines, in order.
    QStringList underlined() const {
        // The marks are read from the block layouts, where a syntax highlighter puts its formats,
        // and not from the document's character formats. Range starts count from the beginning of
        // their block, so the word is cut from the block's text: in "سلام aproved" the range
        // starts at 5 and is 7 long.
        QStringList out;
        for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
            for (const QTextLayout::FormatRange& range : b.layout()->formats()) {
                // Style and colour must both match, so an underline of another kind is not taken
                // for a misspelling.
                if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline &&
                    range.format.underlineColor() == QColor(QLatin1String(DANGER))) {
                    out << b.text().mid(range.start, range.length);
                }
            }
        }
        return out;
    }

    // Where the word `word` is drawn, in viewport coordinates.
    QPoint point_of(const QString& word) const {
        // The position is one past the start of the word's first occurrence, between its first two
        // letters. In "سلام aproved ممنون" the word starts at 5 and the cursor goes to 6. At 5
        // itself the point would lie on the border with the blank before it.
        QTextCursor cursor(edit.document());
        cursor.setPosition(int(edit.toPlainText().indexOf(word)) + 1);
        return edit.cursorRect(cursor).center();
    }
};

// Separators keep a place in the list as "|", so an index found here is also valid in the list of
// actions.
QStringList texts(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) {
        out << (a->isSeparator() ? QStringLiteral("|") : a->text());
    }
    return out;
}

} // namespace

class SpellingHighlighterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A skip in initTestCase() skips the whole test class, so the tests below can rely on both
    // dictionaries being there.
    void initTestCase() {
        use_application_look();
        const QDir dir(SYSTEM_DICTIONARIES);
        if (!dir.exists(QStringLiteral("fa_IR.dic")) || !dir.exists(QStringLiteral("en_US.dic"))) {
            QSKIP("myspell-fa and hunspell-en-us are not installed (scripts/setup.sh test)");
        }
        checker_ = std::make_unique<SpellChecker>(QStringList{SYSTEM_DICTIONARIES});
    }

    void underlines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("underlined");
        QTest::newRow("Persian") << QStringLiteral("سلام، سفارسش شما ثبت شد")
                                 << QStringList{QStringLiteral("سفارسش")};
        QTest::newRow("English") << QStringLiteral("Your refund is aproved.")
                                 << QStringList{QStringLiteral("aproved")};
        // The parts of these words are joined by zero-width non-joiners. Splitting at them would
        // have the fragments checked as words of their own.
        QTest::newRow("half-spaces are not flagged")
            << QStringLiteral(
                   "من می‌خواهم سفارش‌های کتاب‌ها را ببینم")
            << QStringList();
        // The misspellings are expected in document order, one from each line and each language.
        QTest::newRow("mixed, over two lines")
            << QStringLiteral("سلام aproved\nممنون سفارسش thanks")
            << QStringList{QStringLiteral("aproved"), QStringLiteral("سفارسش")};
        // The link contains "aproved", which the English case above marks when it stands alone.
        // The empty result therefore comes from skipping the link, not from accepting the
        // spelling.
        QTest::newRow("links, numbers, shortcodes, mentions, emoji")
            << QStringLiteral("https://shop.example/aproved 88421 /refnd @sarra 😀 #vipp")
            << QStringList();
    }
    void underlines() {
        QFETCH(QString, text);
        QFETCH(QStringList, underlined);
        Field field(checker_.get());
        field.edit.setPlainText(text);
        QCOMPARE(field.underlined(), underlined);
    }

    void underline_follows_typing_and_is_drawn_red() {
        Field field(checker_.get());
        QTest::keyClicks(&field.edit, QStringLiteral("thanks aprov"));
        QCOMPARE(field.underlined(), QStringList{QStringLiteral("aprov")});
        // The mark has to grow with the word: a stale range would still give "aprov" here.
        QTest::keyClicks(&field.edit, QStringLiteral("ed"));
        QCOMPARE(field.underlined(), QStringList{QStringLiteral("aproved")});
        const QColor red{QLatin1String(DANGER)};
        // underlined() reads the layout alone; the grab shows that the mark reaches the screen.
        // After the correction below the count is 0, so no other part of the field has this red.
        QVERIFY(colour_pixels(field.edit.viewport()->grab().toImage(), red, QRect(), 40) > 5);
        field.edit.setPlainText(QStringLiteral("thanks approved"));
        QCOMPARE(field.underlined(), QStringList());
        QCOMPARE(colour_pixels(field.edit.viewport()->grab().toImage(), red, QRect(), 40), 0);
    }

    void corrections_lead_the_menu_and_replace_the_word() {
        Field field(checker_.get());
        field.edit.setPlainText(QStringLiteral("سلام aproved ممنون"));
        // create_menu() returns the menu without running it, so the test can read and trigger
        // entries without an event loop. The unique_ptr takes ownership.
        std::unique_ptr<QMenu> menu(field.menu->create_menu(field.point_of("aproved")));
        QVERIFY(menu);
        const QStringList entries = texts(menu->actions());
        const qsizetype separator = entries.indexOf(QStringLiteral("|"));
        // The index of the first separator equals the number of entries before it. A missing
        // separator gives -1 and fails here as well.
        QVERIFY(separator > 0 && separator <= SpellChecker::MAX_SUGGESTIONS);
        QVERIFY2(entries.mid(0, separator).contains(QStringLiteral("approved")),
                 qPrintable(entries.join(QLatin1Char(','))));
        QVERIFY(entries.size() > separator + 1); // the field's own entries follow
        menu->actions().at(entries.indexOf(QStringLiteral("approved")))->trigger();
        QCOMPARE(field.edit.toPlainText(), QStringLiteral("سلام approved ممنون"));
        QCOMPARE(field.underlined(), QStringList());
        // One undo brings the old word back, so replacing it has to be a single undo step and not
        // a deletion followed by an insertion.
        field.edit.undo();
        QCOMPARE(field.edit.toPlainText(), QStringLiteral("سلام aproved ممنون"));

        // A correct word keeps the field's own menu.
        QVERIFY(!field.menu->create_menu(field.point_of("ممنون")));
    }

    void persian_corrections_from_the_menu_key_or_a_right_click_data() {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("right click") << false;
        QTest::newRow("menu key") << true;
    }
    void persian_corrections_from_the_menu_key_or_a_right_click() {
        QFETCH(bool, keyboard);
        Field field(checker_.get());
        field.edit.setPlainText(QStringLiteral("شما سفارسش"));
        QStringList shown;
        // The menu runs its own event loop: choose from it once it is open.
        QTimer choose;
        int ticks = 0;
        // This runs inside the menu's loop, while sendEvent() below has not yet returned, so the
        // locals captured by reference are still alive.
        connect(&choose, &QTimer::timeout, &field.edit, [&] {
            QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (popup == nullptr) {
                // At one tick every 10 ms the search for a popup is given up after about five
                // seconds.
                if (++ticks > 500) {
                    choose.stop();
                }
                return;
            }
            // Stopped before an entry is triggered, so that the choice is made once.
            choose.stop();
            shown = texts(popup->actions());
            for (QAction* a : popup->actions()) {
                if (a->text() == QStringLiteral("سفارش")) {
                    a->trigger();
                }
            }
            // Triggering an action from code leaves the popup open. Closing it ends the menu's
            // loop and lets sendEvent() return.
            popup->close();
        });
        choose.start(10);
        const QPoint at = field.point_of("سفارسش");
        if (keyboard) {
            // The keyboard event carries no useful point, so the text cursor is put into the word
            // for the menu to find it there.
            QTextCursor in_word = field.edit.cursorForPosition(at);
            field.edit.setTextCursor(in_word);
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(),
                                    field.edit.mapToGlobal(QPoint()));
            QApplication::sendEvent(&field.edit, &event);
        } else {
            // The text cursor is still at the start, in the correct first word, so the word must
            // be found from the event's point. That point is in viewport coordinates, hence the
            // viewport as receiver.
            QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                    field.edit.viewport()->mapToGlobal(at));
            QApplication::sendEvent(field.edit.viewport(), &event);
        }
        // The list was filled by the timer's function; it is still empty if no menu opened.
        QVERIFY2(shown.contains(QStringLiteral("سفارش")), qPrintable(shown.join(QLatin1Char(','))));
        QCOMPARE(field.edit.toPlainText(), QStringLiteral("شما سفارش"));
    }

    // Two fields share one checker: a word added through the first field's menu must lose its mark
    // in the second too, which is not touched in between.
    void a_word_added_to_the_dictionary_is_no_longer_marked() {
        Field field(checker_.get());
        Field other(checker_.get());
        field.edit.setPlainText(QStringLiteral("Mehrpak aproved"));
        other.edit.setPlainText(QStringLiteral("سلام Mehrpak"));
        QCOMPARE(other.underlined(), QStringList{QStringLiteral("Mehrpak")});
        std::unique_ptr<QMenu> menu(field.menu->create_menu(field.point_of("Mehrpak")));
        QVERIFY(menu);
        // Stays null if no entry has the wanted text, which the check after the loop reports.
        QAction* add = nullptr;
        for (QAction* action : menu->actions()) {
            add = action->text() == QStringLiteral("افزودن به واژه‌نامه") ? action
                                                                                            : add;
        }
        QVERIFY(add);
        add->trigger();
        QCOMPARE(field.edit.toPlainText(), QStringLiteral("Mehrpak aproved"));
        QCOMPARE(field.underlined(), QStringList{QStringLiteral("aproved")});
        QCOMPARE(other.underlined(), QStringList());
        // The personal words belong to one instance for the whole process, so a word left there
        // would still be known to later tests. Dropping it must also bring the mark back in a
        // field that is already open.
        PersonalWords::instance().set_scope(std::nullopt); // forgets it again
        QCOMPARE(other.underlined(), QStringList{QStringLiteral("Mehrpak")});
    }

    void without_dictionaries_nothing_is_marked() {
        QTemporaryDir empty;
        SpellChecker missing({empty.path()});
        // Covers a checker that found no dictionary and no checker at all. The cast gives both
        // list elements the same type, without which the loop's list could not be deduced.
        for (SpellChecker* checker : {&missing, static_cast<SpellChecker*>(nullptr)}) {
            Field field(checker);
            field.edit.insertPlainText(QStringLiteral("aproved سفارسش"));
            QCOMPARE(field.underlined(), QStringList());
            QVERIFY(!field.menu->create_menu(field.point_of("aproved")));
        }
    }

    void a_checker_arriving_later_marks_what_is_there() {
        Field field(nullptr);
        field.edit.setPlainText(QStringLiteral("aproved"));
        QCOMPARE(field.underlined(), QStringList());
        const QColor red{QLatin1String(DANGER)};
        QCOMPARE(colour_pixels(field.edit.viewport()->grab().toImage(), red, QRect(), 40), 0);
        // Created after the text is set, so it counts just the changes that set_checker() causes.
        QSignalSpy changed(&field.edit, &QTextEdit::textChanged);
        field.highlighter->set_checker(checker_.get());
        QCOMPARE(field.underlined(), QStringList{QStringLiteral("aproved")});
        QVERIFY(colour_pixels(field.edit.viewport()->grab().toImage(), red, QRect(), 40) > 5);
        QCOMPARE(changed.count(), 0);
        // setPlainText() resets the undo history, so a step found here would come from the
        // marking. Undo must not have to step through underlines.
        QCOMPARE(field.edit.document()->availableUndoSteps(), 0);
    }

private:
    // Filled in initTestCase() once the dictionaries are known to exist. It outlives the fields,
    // which are local to the tests and use it by pointer.
    std::unique_ptr<SpellChecker> checker_;
};

QTEST_MAIN(SpellingHighlighterTest)
#include "test_spelling_highlighter.moc"
