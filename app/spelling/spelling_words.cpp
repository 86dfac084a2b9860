#include "app/spelling/spelling_words.h"

#include <optional>

namespace {

constexpr char16_t ZWNJ = 0x200C;

bool is_apostrophe(QChar c) {
    return c == u'\'' || c == u'\u2019';
}

bool is_word_part(QChar c) {
    return c.isLetterOrNumber() || c.isMark();
}

// A token is what lies between blanks; some are skipped whole.
bool skipped_token(QStringView token) {
    const QChar first = token.front();
    if (first == u'@' || first == u'/' || first == u'#') {
        return true;
    }
    if (token.contains(u"://") || token.contains(u'@')) {
        return true;
    }
    // A stop between two letters is a host name or a file name ("example.com").
    for (qsizetype i = 1; i + 1 < token.size(); ++i) {
        if (token[i] == u'.' && token[i - 1].isLetterOrNumber() &&
            token[i + 1].isLetterOrNumber()) {
            return true;
        }
    }
    return false;
}

std::optional<WordSpan> classify(QStringView text, qsizetype start, qsizetype end) {
    WordScript script = WordScript::Other;
    bool lower = false;
    for (qsizetype i = start; i < end; ++i) {
        const QChar c = text[i];
        if (c.isNumber()) {
            return std::nullopt;
        }
        if (!c.isLetter()) {
            continue;
        }
        const WordScript own = letter_script(c);
        if (own == WordScript::Other || (script != WordScript::Other && own != script)) {
            return std::nullopt;
        }
        script = own;
        lower = lower || !c.isUpper();
    }
    if (script == WordScript::Other || (script == WordScript::Latin && !lower && end - start > 1)) {
        return std::nullopt;
    }
    return WordSpan{start, end - start, script};
}

template <typename Visit> void each_word(QStringView text, Visit visit) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype token_end = i;
        while (token_end < n && !text[token_end].isSpace()) {
            ++token_end;
        }
        if (!skipped_token(text.sliced(i, token_end - i))) {
            for (qsizetype j = i; j < token_end;) {
                if (!is_word_part(text[j])) {
                    ++j;
                    continue;
                }
                qsizetype end = j + 1;
                while (end < token_end) {
                    const QChar c = text[end];
                    // A joiner only inside a word: one before a blank or a stop is not part of it.
                    const bool inner = (c == QChar(ZWNJ) || is_apostrophe(c)) &&
                                       end + 1 < token_end && text[end + 1].isLetter() &&
                                       text[end - 1].isLetter();
                    if (!is_word_part(c) && !inner) {
                        break;
                    }
                    ++end;
                }
                if (const auto word = classify(text, j, end)) {
                    if (!visit(*word)) {
                        return;
                    }
                }
                j = end;
            }
        }
        i = token_end;
    }
}

} // namespace

WordScript letter_script(QChar c) {
    switch (c.script()) {
    case QChar::Script_Arabic:
        return WordScript::Persian;
    case QChar::Script_Latin:
        return WordScript::Latin;
    default:
        return WordScript::Other;
    }
}

QList<WordSpan> spelling_words(QStringView text) {
    QList<WordSpan> words;
    each_word(text, [&](const WordSpan& word) {
        words.append(word);
        return true;
    });
    return words;
}

std::optional<WordSpan> spelling_word_at(QStringView text, qsizetype position) {
    std::optional<WordSpan> found;
    each_word(text, [&](const WordSpan& word) {
        if (position < word.start) {
            return false;
        }
        if (position <= word.start + word.length) {
            found = word;
            return false;
        }
        return true;
    });
    return found;
}
