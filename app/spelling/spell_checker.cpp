/*
 * Decides whether a word is spelled right and proposes corrections, with one Hunspell dictionary
 * per script. A word is looked for in the result cache first; on a miss its first letter picks the
 * dictionary, and the personal words are tried before the dictionary is asked for a normalised
 * form. Persian words not listed whole are taken apart at half-spaces and known suffixes. Checking
 * a word fills the cache and runs stateful text converters, so even a query changes the object.
 */
#include "app/spelling/spell_checker.h"

#include "app/config.h"
#include "app/platform/native.h"
#include "app/utils/diag.h"
#include "app/utils/text_search.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringConverter>
#include <hunspell/hunspell.hxx>
#include <optional>

namespace {

const QString TAG = QStringLiteral("Spelling");

// The affix file's SET line; without one Hunspell reads ISO 8859-1.
QByteArray affix_encoding(const QString& aff) {
    QFile file(aff);
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.startsWith("SET ") || line.startsWith("SET\t")) {
                // Both prefixes are four characters long, so "SET UTF-8" gives "UTF-8".
                return line.mid(4).trimmed();
            }
        }
    }
    return "ISO8859-1";
}

// Hunspell names some encodings its own way ("ISO8859-1").
std::optional<QStringConverter::Encoding> dictionary_encoding(const QByteArray& name) {
    QByteArray key = name.toUpper();
    if (key.startsWith("ISO8859")) {
        // "ISO8859-1" becomes "ISO-8859-1", the name Qt knows; a name that already has the hyphen
        // does not match the prefix and passes unchanged.
        key.insert(3, '-');
    }
    // Only encodings with a QStringConverter value pass. ISO-8859-2 has none, so it gives nullopt
    // and open() refuses the dictionary.
    return QStringConverter::encodingForName(key.constData());
}

QByteArray hunspell_path(const QString& path) {
    return QByteArray::fromStdString(
        native::dictionary_open_path(QFileInfo(path).absoluteFilePath().toStdString()));
}

// The Persian dictionary spells with Persian yeh and kaf and without the
// short vowels and the stretching tatweel an Arabic layout or a careful
// writer adds.
QString persian_lookup_form(const QString& word) {
    QString out;
    out.reserve(word.size());
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        // Drops tatweel (U+0640), the vowel marks U+064B to U+0652 and the superscript alef
        // (U+0670), so a vowelled word is looked up by its bare letters.
        if (u == 0x0640 || (u >= 0x064B && u <= 0x0652) || u == 0x0670) {
            continue;
        }
        out.append(QChar(char16_t(persian_letter(u))));
    }
    return out;
}

// The first letter decides for the whole word, which is enough for words from spelling_words(),
// where scripts are never mixed. Text without a letter gives Other, which has no dictionary and so
// counts as correct.
WordScript word_script(const QString& word) {
    for (const QChar c : word) {
        if (c.isLetter()) {
            return letter_script(c);
        }
    }
    return WordScript::Other;
}

// The word list has no affix rules; these attach to any word with a half-space.
const QSet<QString>& persian_prefixes() {
    static const QSet<QString> prefixes{QStringLiteral("می"), QStringLiteral("نمی"),
                                        QStringLiteral("بی")};
    return prefixes;
}

const QSet<QString>& persian_suffixes() {
    static const QSet<QString> suffixes = [] {
        QSet<QString> out;
        for (const char* s : {"ها",     "های", "هایی", "هایم", "هایت", "هایش", "هایمان", "هایتان",
                              "هایشان", "ام",  "ات",   "اش",   "ای",   "ایم",  "اید",    "اند",
                              "مان",    "تان", "شان",  "تر",   "ترین", "ی"}) {
            out.insert(QString::fromUtf8(s));
        }
        return out;
    }();
    return suffixes;
}

QString lookup_form(WordScript script, const QString& word) {
    if (script == WordScript::Persian) {
        return persian_lookup_form(word);
    }
    QString out = word;
    // The typographic apostrophe becomes the plain one, so both ways of typing "don't" are looked
    // up alike.
    return out.replace(QChar(0x2019), QLatin1Char('\''));
}

} // namespace

// One Hunspell dictionary with the converters for its byte encoding: words are encoded on the way
// in and suggestions decoded on the way out.
class SpellDictionary {
public:
    SpellDictionary(const QString& aff, const QString& dic, QStringConverter::Encoding encoding)
        : hunspell_(hunspell_path(aff).constData(), hunspell_path(dic).constData())
        , encode_(encoding)
        , decode_(encoding) {}

    bool spell(const QString& word) { return hunspell_.spell(encode(word)); }

    QStringList suggest(const QString& word) {
        QStringList out;
        for (const std::string& s : hunspell_.suggest(encode(word))) {
            out.append(decode_(QByteArrayView(s.data(), qsizetype(s.size()))));
        }
        return out;
    }

    // Folders outrank names, and a name counts only when both its files are readable. With the
    // names fa_IR and fa, a complete fa pair in the first folder is taken before an fa_IR pair in
    // the second.
    static std::unique_ptr<SpellDictionary> load(const QStringList& folders,
                                                 const QStringList& names) {
        for (const QString& folder : folders) {
            const QDir dir(folder);
            for (const QString& name : names) {
                const QString aff = dir.filePath(name + QStringLiteral(".aff"));
                const QString dic = dir.filePath(name + QStringLiteral(".dic"));
                if (!QFileInfo(aff).isReadable() || !QFileInfo(dic).isReadable()) {
                    continue;
                }
                return open(aff, dic);
            }
        }
        diag(TAG, "no dictionary", names.join(QLatin1Char('/')), "in",
             folders.join(QLatin1Char(' ')));
        return nullptr;
    }

private:
    static std::unique_ptr<SpellDictionary> open(const QString& aff, const QString& dic) {
        const QByteArray name = affix_encoding(aff);
        const auto encoding = dictionary_encoding(name);
        if (!encoding) {
            diag(TAG, "unsupported dictionary encoding", QString::fromLatin1(name), aff);
            return nullptr;
        }
        auto dictionary = std::make_unique<SpellDictionary>(aff, dic, *encoding);
        diag(TAG, "dictionary", dic);
        return dictionary;
    }

    std::string encode(const QString& word) {
        // The encoder returns a lazy proxy; naming the type QByteArray makes the conversion happen
        // here.
        const QByteArray bytes = encode_(word);
        return std::string(bytes.constData(), size_t(bytes.size()));
    }

    Hunspell hunspell_;
    QStringEncoder encode_;
    QStringDecoder decode_;
};

namespace {

// A suffix is also written joined ("پشتیبانی", "سفارشها"): a word is known
// when it is in the list, or its stem before such a suffix is.
bool persian_part_known(SpellDictionary& dictionary, const QString& part) {
    if (dictionary.spell(part)) {
        return true;
    }
    for (const QString& suffix : persian_suffixes()) {
        // The stem must keep at least two characters, or one letter plus a suffix would pass.
        // "سفارشها" has seven, so taking off the two of "ها" leaves five to look up. The size test
        // also keeps the length given to first() positive.
        if (part.size() - suffix.size() >= 2 && part.endsWith(suffix) &&
            dictionary.spell(part.first(part.size() - suffix.size()))) {
            return true;
        }
    }
    return false;
}

} // namespace

QStringList SpellChecker::default_folders() {
    QStringList folders{QDir(project_root()).filePath(QStringLiteral("dictionaries"))};
    for (const std::string& folder : native::system_dictionary_folders()) {
        folders.append(QString::fromStdString(folder));
    }
    return folders;
}

SpellChecker::SpellChecker(const QStringList& folders)
    : persian_(SpellDictionary::load(folders, {QStringLiteral("fa_IR"), QStringLiteral("fa")}))
    , latin_(SpellDictionary::load(folders, {QStringLiteral("en_US")})) {}

// Defined here because destroying the unique_ptrs needs the complete SpellDictionary, which the
// header only declares.
SpellChecker::~SpellChecker() = default;

void SpellChecker::set_personal_words(const QSet<QString>& words) {
    if (words != personal_) {
        personal_ = words;
        // Cached results take the personal words into account, so a different set makes them
        // stale.
        cache_.clear();
    }
}

bool SpellChecker::has_dictionary(WordScript script) const {
    return dictionary(script) != nullptr;
}

SpellDictionary* SpellChecker::dictionary(WordScript script) const {
    switch (script) {
    case WordScript::Persian:
        return persian_.get();
    case WordScript::Latin:
        return latin_.get();
    case WordScript::Other:
        break;
    }
    return nullptr;
}

bool SpellChecker::check(SpellDictionary& dictionary, WordScript script,
                         const QString& word) const {
    const QString form = lookup_form(script, word);
    if (script == WordScript::Latin) {
        return dictionary.spell(form);
    }
    if (!form.contains(QChar(0x200C))) {
        return persian_part_known(dictionary, form);
    }
    // A half-space joins a word to its affixes ("کتاب‌ها"); the word list
    // has some such words joined and some only as their parts.
    QString joined = form;
    // Tried as written, then with the half-spaces removed. remove() edits in place, hence the
    // copy: form must keep its half-spaces for the split below.
    if (dictionary.spell(form) || dictionary.spell(joined.remove(QChar(0x200C)))) {
        return true;
    }
    const QStringList parts = form.split(QChar(0x200C), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const bool affix = (i > 0 && persian_suffixes().contains(part)) ||
                           (i + 1 < parts.size() && persian_prefixes().contains(part));
        if (!affix && !persian_part_known(dictionary, part)) {
            return false;
        }
    }
    return true;
}

bool SpellChecker::is_correct(QStringView word) {
    // A view on the caller's text: a cache hit copies nothing, and emplace() below makes the
    // stored copy for a new word.
    const std::u16string_view key(word.utf16(), size_t(word.size()));
    const auto cached = cache_.find(key);
    if (cached != cache_.end()) {
        return cached->second;
    }
    const QString text = word.toString();
    const WordScript script = word_script(text);
    SpellDictionary* own = dictionary(script);
    // The null test must come first, since check() is given the dereferenced pointer. Personal
    // words are compared exactly as typed, before any normalising.
    const bool correct = own == nullptr || personal_.contains(text) || check(*own, script, text);
    // At the limit the whole cache goes, then the new result is added, so 20000 entries drop to
    // one.
    if (cache_.size() >= size_t(CACHE_LIMIT)) {
        cache_.clear();
    }
    cache_.emplace(key, correct);
    return correct;
}

QStringList SpellChecker::suggestions(const QString& word, int limit) {
    if (is_correct(word)) {
        return {};
    }
    const WordScript script = word_script(word);
    // The pointer cannot be null here: without a dictionary is_correct() returns true and the
    // method has already returned.
    QStringList out = dictionary(script)->suggest(lookup_form(script, word));
    // Repeats go before the cut, so the limit counts distinct words: seven suggestions with two
    // repeats still fill a limit of five.
    out.removeDuplicates();
    if (out.size() > limit) {
        out.resize(limit);
    }
    return out;
}
