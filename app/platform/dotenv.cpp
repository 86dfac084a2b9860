#include "app/platform/dotenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

namespace {

bool valid_name(const QString& name) {
    if (name.isEmpty() || name[0].isDigit()) {
        return false;
    }
    // isLetterOrNumber accepts letters of other scripts, so the bound of 128 narrows it to ASCII.
    // This also keeps the later toLatin1 conversion of the name lossless.
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_')) {
            return false;
        }
    }
    return true;
}

// The value part of a line: quoted (the quote's content, \n and \" understood
// in double quotes) or bare (up to an inline " #" comment, trimmed).
std::optional<QString> parse_value(const QString& raw) {
    const QString v = raw.trimmed();
    if (v.isEmpty()) {
        return QString();
    }
    const QChar q = v[0];
    if (q == QLatin1Char('"') || q == QLatin1Char('\'')) {
        QString out;
        for (int i = 1; i < v.size(); ++i) {
            const QChar c = v[i];
            if (c == q) {
                // After the closing quote a comment may follow: "a" # x gives a, while "a" b
                // rejects the line.
                const QString rest = v.mid(i + 1).trimmed();
                if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('#'))) {
                    return std::nullopt;
                }
                return out;
            }
            // Any escaped character other than n stands for itself, so an escaped quote does not
            // end the value. A backslash in last place has nothing to escape and is kept as text.
            if (q == QLatin1Char('"') && c == QLatin1Char('\\') && i + 1 < v.size()) {
                const QChar n = v[++i];
                out += n == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : n;
                continue;
            }
            out += c;
        }
        return std::nullopt; // unterminated quote
    }
    QString out = v;
    // The space is part of the match: a#b # c gives a#b.
    const int hash = out.indexOf(QLatin1String(" #"));
    if (hash >= 0) {
        out = out.left(hash);
    }
    return out.trimmed();
}

} // namespace

std::optional<QString> find_dotenv(const QString& start_dir) {
    QDir dir(start_dir);
    while (true) {
        const QString candidate = dir.filePath(QStringLiteral(".env"));
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
        // cdUp fails at the root, which ends the search.
        if (!dir.cdUp()) {
            return std::nullopt;
        }
    }
}

QList<DotenvEntry> parse_dotenv(const QString& text) {
    QList<DotenvEntry> entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1String("export ")) ||
            line.startsWith(QLatin1String("export\t"))) {
            line = line.mid(7).trimmed();
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Covers both a line without "=" (-1) and one with nothing before it (0).
        if (eq <= 0) {
            continue;
        }
        const QString name = line.left(eq).trimmed();
        if (!valid_name(name)) {
            continue;
        }
        // An empty value still makes an entry; a badly quoted one drops the line.
        if (const auto value = parse_value(line.mid(eq + 1))) {
            entries.push_back({name, *value});
        }
    }
    return entries;
}

int load_dotenv_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return 0;
    }
    int applied = 0;
    for (const DotenvEntry& entry : parse_dotenv(QString::fromUtf8(file.readAll()))) {
        const QByteArray key = entry.name.toLatin1();
        if (std::getenv(key.constData()) != nullptr) {
            continue;
        }
        qputenv(key.constData(), entry.value.toUtf8());
        ++applied;
    }
    return applied;
}

std::optional<QString> load_dotenv() {
    const auto path = find_dotenv(QDir::currentPath());
    if (path) {
        load_dotenv_file(*path);
    }
    return path;
}
