#pragma once

// Hunspell behind the composer's underlines: Persian words are checked with
// the Persian dictionary (fa_IR), Latin ones with American English (en_US).
// Dictionaries are looked for in dictionaries/ under the application root
// (where a Windows installation carries them), then, outside Windows, in the
// distribution's /usr/share/hunspell. A script without its dictionary is
// not checked: its words count as correct. Loading takes a while (the Persian
// word list is large), so a checker is built once, off the GUI thread; then
// it belongs to one thread.

#include "app/spelling/spelling_words.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class SpellDictionary;

class SpellChecker {
public:
    static constexpr int MAX_SUGGESTIONS = 5;
    // Results remembered before the cache starts afresh (typing asks for
    // the same words again and again).
    static constexpr qsizetype CACHE_LIMIT = 20000;

    static QStringList default_folders();

    // Logs each dictionary it cannot find or read, once per checker.
    explicit SpellChecker(const QStringList& folders = default_folders());
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    bool has_dictionary(WordScript script) const;
    // Words taken as correct whatever the dictionaries say (the operator's own).
    void set_personal_words(const QSet<QString>& words);
    // A word of spelling_words(); true when its script has no dictionary.
    bool is_correct(QStringView word);
    // Corrections, the likeliest first; none when the word is correct.
    QStringList suggestions(const QString& word, int limit = MAX_SUGGESTIONS);

private:
    SpellDictionary* dictionary(WordScript script) const;
    bool check(SpellDictionary& dictionary, WordScript script, const QString& word) const;

    std::unique_ptr<SpellDictionary> persian_;
    std::unique_ptr<SpellDictionary> latin_;
    QSet<QString> personal_;
    // Looked up by view, so checking a paragraph copies none of its words.
    struct ViewHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view word) const {
            return std::hash<std::u16string_view>()(word);
        }
    };
    std::unordered_map<std::u16string, bool, ViewHash, std::equal_to<>> cache_;
};
