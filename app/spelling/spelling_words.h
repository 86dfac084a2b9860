#pragma once

// Which parts of a draft a spell checker looks at. A word is a run of
// letters with their marks, a zero-width non-joiner between two letters
// (Persian half-space: "می‌خواهم" is one word) and, in Latin words, an
// apostrophe between two letters ("don't"). Whole tokens that are addresses,
// mentions, canned-reply shortcodes ("/refund"), hashtags or host and file
// names ("example.com") are left out, and so are words holding a digit
// ("3rd", "A4"), Latin words in capitals ("ASAP") and words that mix scripts.

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

enum class WordScript { Other, Persian, Latin };

struct WordSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    WordScript script = WordScript::Other;

    bool operator==(const WordSpan&) const = default;
};

// The words of `text` to check, in order; only Persian and Latin ones.
QList<WordSpan> spelling_words(QStringView text);

// The word at `position` (a word's end counts), if `text` has one there.
std::optional<WordSpan> spelling_word_at(QStringView text, qsizetype position);

// The script of a letter: Arabic-script letters are checked as Persian.
WordScript letter_script(QChar c);
