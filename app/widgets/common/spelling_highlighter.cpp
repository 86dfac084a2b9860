/*
 * Marks the misspelt words of a text document. Qt calls highlightBlock for a block whose text
 * changes, and set_checker sends the whole document through it again when the checker or the
 * personal words change. misspelt_word_at asks the checker afresh for one position instead of
 * reading the underlines back. The checker is held by a plain pointer, so it must stay alive for
 * as long as it is set here.
 */
#include "app/widgets/common/spelling_highlighter.h"

#include "app/spelling/personal_words.h"
#include "app/spelling/spell_checker.h"
#include "app/styles/palette.h"

#include <QColor>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>

SpellingHighlighter::SpellingHighlighter(QTextDocument* document, SpellChecker* checker)
    : QSyntaxHighlighter(document)
    , checker_(checker) {
    if (checker_ != nullptr) {
        checker_->set_personal_words(PersonalWords::instance().words());
    }
    // Setting the same checker again is enough, because set_checker both hands it the new word
    // list and rehighlights the text.
    connect(&PersonalWords::instance(), &PersonalWords::changed, this,
            [this] { set_checker(checker_); });
}

QTextCharFormat SpellingHighlighter::misspelt_format() {
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    format.setUnderlineColor(QColor(QLatin1String(DANGER)));
    return format;
}

void SpellingHighlighter::set_checker(SpellChecker* checker) {
    checker_ = checker;
    if (checker_ != nullptr) {
        checker_->set_personal_words(PersonalWords::instance().words());
    }
    // A rehighlight ends in an edit block that reports the text as changed;
    // it is not, and a field's listeners (drafts, pop-ups) must not react.
    const QSignalBlocker quiet(document());
    rehighlight();
}

void SpellingHighlighter::highlightBlock(const QString& text) {
    if (checker_ == nullptr) {
        return;
    }
    for (const WordSpan& word : spelling_words(text)) {
        if (!checker_->is_correct(QStringView(text).sliced(word.start, word.length))) {
            setFormat(int(word.start), int(word.length), format_);
        }
    }
}

QTextCursor SpellingHighlighter::misspelt_word_at(int position) const {
    const QTextBlock block = document()->findBlock(position);
    if (checker_ == nullptr || !block.isValid()) {
        return {};
    }
    const QString text = block.text();
    // The word lookup works within the block: in a block starting at 100, position 105 becomes
    // offset 5, and the start it finds is shifted back by 100 for the cursor.
    const auto word = spelling_word_at(text, position - block.position());
    if (!word || checker_->is_correct(text.mid(word->start, word->length))) {
        return {};
    }
    QTextCursor cursor(document());
    cursor.setPosition(block.position() + int(word->start));
    cursor.setPosition(block.position() + int(word->start + word->length), QTextCursor::KeepAnchor);
    return cursor;
}
