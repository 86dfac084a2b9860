/*
 * Keeps the added words as a set and mirrors them as a string list under the settings key of the
 * current scope. A new scope replaces both, and changed() goes out only when the set really
 * differs.
 */
#include "app/spelling/personal_words.h"

#include <QSettings>
#include <QStringList>

PersonalWords& PersonalWords::instance() {
    static PersonalWords words;
    return words;
}

void PersonalWords::set_scope(const std::optional<QString>& scope) {
    key_ = scope ? std::optional<QString>(QStringLiteral("preferences/spelling_words/") + *scope)
                 : std::nullopt;
    QSet<QString> words;
    if (key_) {
        for (const QString& word : QSettings().value(*key_).toStringList()) {
            words.insert(word);
        }
    }
    if (words != words_) {
        words_ = std::move(words);
        Q_EMIT changed();
    }
}

void PersonalWords::add(const QString& word) {
    if (word.isEmpty() || words_.contains(word)) {
        return;
    }
    words_.insert(word);
    if (key_) {
        // A set has no fixed order; sorting stores equal sets as equal lists.
        QStringList stored(words_.cbegin(), words_.cend());
        stored.sort();
        QSettings().setValue(*key_, stored);
    }
    Q_EMIT changed();
}
