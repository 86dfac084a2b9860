/*
 * Folds text to a compared form and finds a query in it. FoldedText feeds each code point to
 * Folder, which drops, merges or replaces it and records the part of the original it came from.
 * TextMatcher folds the query and the text by the same rules, searches the folded strings, and
 * maps each hit back through FoldedText::original.
 */
#include "app/utils/text_search.h"

char32_t persian_letter(char32_t c) {
    switch (c) {
    case 0x064A:       // ي
    case 0x0649:       // ى
        return 0x06CC; // ی
    case 0x0643:       // ك
        return 0x06A9; // ک
    default:
        return c;
    }
}

namespace {

// Letters written in their Arabic forms, in the Persian form a query types;
// the search also takes these near forms as one.
char32_t persian_form(char32_t c) {
    switch (c) {
    case 0x0629:       // ة
    case 0x06D5:       // ە, what ۀ decomposes to
    case 0x06BE:       // ھ
        return 0x0647; // ه
    case 0x0671:       // ٱ
        return 0x0627; // ا
    default:
        return persian_letter(c);
    }
}

// Marks that take up space of their own are not counted here and stay in the compared text.
bool is_mark(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// Joiners, half-spaces, direction marks and the tatweel shape how a word
// looks, not what it says.
bool is_ignored(char32_t c) {
    return c == 0x0640 || QChar::category(c) == QChar::Other_Format;
}

// Keeps one source range for each UTF-16 unit of the folded text, not for each character.
// FoldedText::original uses a folded index directly on the ranges, so the two must grow together.
class Folder {
public:
    Folder(QString& folded, std::vector<TextRange>& sources)
        : folded_(folded)
        , sources_(sources) {}

    void add(char32_t c, const TextRange& source, int depth = 0) {
        if (is_mark(c)) {
            // A mark belongs to the letter before it.
            if (!sources_.empty() && sources_.back().end() == source.start) {
                sources_.back().length += source.length;
            }
            return;
        }
        if (is_ignored(c)) {
            return;
        }
        if (QChar::isSpace(c)) {
            if (!folded_.isEmpty() && folded_.back() == QLatin1Char(' ')) {
                // The one folded blank grows to cover the run: blanks at 3 and 4 give start 3,
                // length 2.
                sources_.back().length = source.end() - sources_.back().start;
                return;
            }
            append(U' ', source);
            return;
        }
        // Accented and presentation forms are compared as their base letters.
        if (depth < 3 && QChar::decompositionTag(c) != QChar::NoDecomposition) {
            const QString parts = QChar::decomposition(c);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                char32_t part = parts.at(i).unicode();
                if (parts.at(i).isHighSurrogate() && i + 1 < parts.size()) {
                    part = QChar::surrogateToUcs4(parts.at(i), parts.at(i + 1));
                    ++i;
                }
                add(part, source, depth + 1);
            }
            return;
        }
        // Digits of all scripts become ASCII, so ۵ and ٥ both compare as 5.
        if (QChar::category(c) == QChar::Number_DecimalDigit) {
            c = U'0' + char32_t(QChar::digitValue(c));
        }
        append(QChar::toCaseFolded(persian_form(c)), source);
    }

private:
    void append(char32_t c, const TextRange& source) {
        if (QChar::requiresSurrogates(c)) {
            folded_.append(QChar(QChar::highSurrogate(c)));
            folded_.append(QChar(QChar::lowSurrogate(c)));
            // The first of two entries, one for each half of the surrogate pair.
            sources_.push_back(source);
        } else {
            folded_.append(QChar(char16_t(c)));
        }
        sources_.push_back(source);
    }

    QString& folded_;
    std::vector<TextRange>& sources_;
};

} // namespace

FoldedText::FoldedText(const QString& text) {
    folded_.reserve(text.size());
    // Only an estimate: decomposition can make the folded text longer than the original.
    sources_.reserve(size_t(text.size()));
    Folder folder(folded_, sources_);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            folder.add(QChar::surrogateToUcs4(unit, text.at(i + 1)), {i, 2});
            ++i;
        } else {
            folder.add(unit.unicode(), {i, 1});
        }
    }
}

// Takes the start from the first unit's source and the end from the last one's. A hit on half of a
// ligature such as ﻻ, folded to two letters, therefore covers the whole ligature. An empty or
// out-of-range request gives an empty range.
TextRange FoldedText::original(const TextRange& folded_range) const {
    if (folded_range.length <= 0 || folded_range.start < 0 ||
        folded_range.end() > qsizetype(sources_.size())) {
        return {};
    }
    const qsizetype start = sources_[size_t(folded_range.start)].start;
    return {start, sources_[size_t(folded_range.end() - 1)].end() - start};
}

// Trimming follows folding, so ignored characters at the ends cannot shield a blank. A query of
// marks alone folds to nothing and matches nothing.
TextMatcher::TextMatcher(const QString& query)
    : query_(FoldedText(query).folded().trimmed()) {}

std::vector<TextRange> TextMatcher::matches(const QString& text) const {
    std::vector<TextRange> found;
    if (query_.isEmpty() || text.isEmpty()) {
        return found;
    }
    const FoldedText folded(text);
    // Continues after the whole hit, so "aa" is found in "aaaa" at 0 and 2, not at 1. The empty
    // test above guarantees that each step moves forward.
    for (qsizetype at = folded.folded().indexOf(query_); at >= 0;
         at = folded.folded().indexOf(query_, at + query_.size())) {
        found.push_back(folded.original({at, query_.size()}));
    }
    return found;
}
