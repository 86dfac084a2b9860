#pragma once

// Finding an operator's words in message text the way they are read, not the
// way they were typed: letter case, half-spaces and joiners, the tatweel,
// vowel marks and accents do not count; Arabic letter forms match their
// Persian ones (ي ى ئ → ی, ك → ک, ة ۀ → ه, أ إ آ → ا, ؤ → و); Persian,
// Arabic and Western digits are one; runs of blanks are one blank. Matches
// are given as ranges of the original text, so they can be drawn where the
// text itself is.

#include <QString>
#include <vector>

// The Persian letter that an Arabic code point writes: ي and ى are ی, ك is
// ک; any other character is itself.
char32_t persian_letter(char32_t c);

struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype end() const { return start + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// A text in its compared form, each of its units knowing the part of the
// original it came from.
class FoldedText {
public:
    explicit FoldedText(const QString& text);

    const QString& folded() const { return folded_; }
    // The part of the original that a range of the folded text stands for;
    // marks that follow its last letter go with it.
    TextRange original(const TextRange& folded_range) const;

private:
    QString folded_;
    std::vector<TextRange> sources_;
};

class TextMatcher {
public:
    // Blanks at the query's ends do not count; an empty query matches nothing.
    explicit TextMatcher(const QString& query = QString());

    bool empty() const { return query_.isEmpty(); }
    // The query's compared form.
    const QString& folded_query() const { return query_; }
    // Every occurrence in `text`, in order and not overlapping, as ranges of
    // `text`.
    std::vector<TextRange> matches(const QString& text) const;

private:
    QString query_;
};
