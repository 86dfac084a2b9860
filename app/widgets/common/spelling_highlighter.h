#pragma once

// Underlines, with a wavy red line, the words of a text document that its
// spell checker does not know. Without a checker (still loading, or no
// dictionary) nothing is underlined. The underline is a layout format only:
// the text, its undo history and textChanged are untouched. The operator's
// own words count as correct and a word added shows at once.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextCursor>

class SpellChecker;

class SpellingHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SpellingHighlighter(QTextDocument* document, SpellChecker* checker = nullptr);

    // Checks the whole document again with `checker` (null: no underlines),
    // the operator's words included.
    void set_checker(SpellChecker* checker);
    SpellChecker* checker() const { return checker_; }

    // The misspelt word at a document position, selected; a null cursor
    // when there is none.
    QTextCursor misspelt_word_at(int position) const;

    static QTextCharFormat misspelt_format();

protected:
    void highlightBlock(const QString& text) override;

private:
    SpellChecker* checker_ = nullptr;
    QTextCharFormat format_ = misspelt_format();
};
