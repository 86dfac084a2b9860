#pragma once

// Words the operator has added to the dictionary from the composer's menu
// (names, products, shop terms the word lists lack): one list for the
// process, as the spell checker is one, kept per workspace and user in the
// settings store under preferences/spelling_words/<workspace>/<user>.
// Without a session they hold for the run only. GUI thread only.

#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

class PersonalWords : public QObject {
    Q_OBJECT
public:
    static PersonalWords& instance();

    // The session's "<workspace id>/<user id>": its words replace those held.
    void set_scope(const std::optional<QString>& scope);
    const QSet<QString>& words() const { return words_; }
    void add(const QString& word);

Q_SIGNALS:
    void changed();

private:
    PersonalWords() = default;

    std::optional<QString> key_;
    QSet<QString> words_;
};
