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

// A token is what lies between blanks; some are skipped whole. Texts are
// read through raw pointers: this runs over the whole paragraph at every
// key stroke.
bool skipped_token(const QChar* token, qsizetype size) {
    const QStringView view(token, size);
    const QChar first = token[0];
    if (first == u'@' || first == u'/' || first == u'#' || view.contains(u'@') ||
        view.contains(u"://")) {
        return true;
    }
    // A stop between two letters is a host name or a file name ("example.com").
    for (qsizetype i = 1; i + 1 < size; ++i) {
        if (token[i] == u'.' && token[i - 1].isLetterOrNumber() &&
            token[i + 1].isLetterOrNumber()) {
            return true;
        }
    }
    return false;
}

// The word's script, or Other for a word left out (a digit, mixed scripts,
// Latin capitals).
WordScript classify(const QChar* word, qsizetype size) {
    WordScript script = WordScript::Other;
    bool lower = false;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = word[i];
        if (c.isNumber()) {
            return WordScript::Other;
        }
        if (!c.isLetter()) {
            continue;
        }
        const WordScript own = letter_script(c);
        if (own == WordScript::Other || (script != WordScript::Other && own != script)) {
            return WordScript::Other;
        }
        script = own;
        lower = lower || !c.isUpper();
    }
    return script == WordScript::Latin && !lower && size > 1 ? WordScript::Other : script;
}

template <typename Visit> void each_word(QStringView text, Visit visit) {
    const QChar* p = text.data();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (p[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype token_end = i;
        while (token_end < n && !p[token_end].isSpace()) {
            ++token_end;
        }
        if (!skipped_token(p + i, token_end - i)) {
            for (qsizetype j = i; j < token_end;) {
                if (!is_word_part(p[j])) {
                    ++j;
                    continue;
                }
                qsizetype end = j + 1;
                while (end < token_end) {
                    const QChar c = p[end];
                    // A joiner only inside a word: one before a blank or a stop is not part of it.
                    const bool inner = (c == QChar(ZWNJ) || is_apostrophe(c)) &&
                                       end + 1 < token_end && p[end + 1].isLetter() &&
                                       p[end - 1].isLetter();
                    if (!is_word_part(c) && !inner) {
                        break;
                    }
                    ++end;
                }
                const WordScript script = classify(p + j, end - j);
                if (script != WordScript::Other && !visit(WordSpan{j, end - j, script})) {
                    return;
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
