/*
 * Collects traces of a run as named pieces of text, together with the passwords and tokens that
 * must not appear in them, and searches each piece for each secret. Text, environments, process
 * data and folders added directly are copied at the call, so they outlast their source. Watched
 * token files and folders are kept as paths and read again on each scan or summary. A scan gathers
 * the secrets, then the evidence, and looks for the earliest occurrence of any written form of a
 * secret. Hits carry a numbered label in place of the secret.
 */
#include "leak_scan.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QUrl>

namespace e2e {

namespace {

QByteArray json_escaped(const QByteArray& secret) {
    QByteArray out;
    for (const QChar c : QString::fromUtf8(secret)) {
        if (c == u'/') {
            out += "\\/";
        } else if (c == u'"' || c == u'\\') {
            out += '\\';
            out += char(c.unicode());
        } else if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        } else {
            out += char(c.unicode());
        }
    }
    return out;
}

QByteArray utf16(const QByteArray& secret) {
    const QString text = QString::fromUtf8(secret);
    // The length is given in bytes, two per unit, because the data holds zero bytes that would end
    // a plain C string. The order is the machine's own, with no byte order mark.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Line number of an offset, for a report a person can follow.
int line_of(const QByteArray& text, qsizetype offset) {
    return int(text.left(offset).count('\n')) + 1;
}

} // namespace

QList<QByteArray> secret_forms(const QByteArray& secret) {
    QList<QByteArray> forms;
    for (const QByteArray& form : {secret, QUrl::toPercentEncoding(QString::fromUtf8(secret)),
                                   json_escaped(secret), utf16(secret)}) {
        // Forms that come out alike are kept once: abc leaves the plain and UTF-16 forms, while
        // a/b leaves all four. An empty secret leaves none, so it is never found.
        if (!form.isEmpty() && !forms.contains(form)) {
            forms.append(form);
        }
    }
    return forms;
}

qsizetype find_secret(const QByteArray& text, const QByteArray& secret) {
    qsizetype first = -1;
    for (const QByteArray& form : secret_forms(secret)) {
        const qsizetype at = text.indexOf(form);
        if (at >= 0 && (first < 0 || at < first)) {
            first = at;
        }
    }
    return first;
}

QByteArray process_traces(qint64 pid) {
    if (pid <= 0) {
        return {};
    }
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    return read_file(proc + QStringLiteral("cmdline")) + '\0' +
           read_file(proc + QStringLiteral("environ"));
}

void LeakScan::add_password(const QByteArray& password) {
    // Position in this list becomes the number in a hit's label, so a repeat must not take a
    // second place.
    if (!password.isEmpty() && !passwords_.contains(password)) {
        passwords_.append(password);
    }
}

void LeakScan::add_token(const QByteArray& token) {
    if (!token.isEmpty() && !tokens_.contains(token)) {
        tokens_.append(token);
    }
}

void LeakScan::watch_token_file(const QString& path) {
    if (!token_files_.contains(path)) {
        token_files_.append(path);
    }
}

void LeakScan::take_token_file(const QString& path) {
    // The tokens are copied before the path is dropped, so later scans still search for them once
    // the file is gone.
    for (const QByteArray& line : read_file(path).split('\n')) {
        add_token(line.trimmed());
    }
    token_files_.removeAll(path);
}

void LeakScan::add_text(const QString& where, const QByteArray& text) {
    evidence_.append({where, text});
}

void LeakScan::add_environment(const QString& where, const QProcessEnvironment& env) {
    add_text(where, env.toStringList().join(QLatin1Char('\n')).toUtf8());
}

void LeakScan::add_process(const QString& where, qint64 pid) {
    const QByteArray traces = process_traces(pid);
    if (!traces.isEmpty()) {
        add_text(where, traces);
    }
}

void LeakScan::add_files(const QString& folder) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The System filter also lets through pipes, sockets and devices, and opening a pipe could
        // block the run.
        if (it.fileInfo().isFile()) {
            // The "file " prefix is what summary() counts files by.
            add_text(QStringLiteral("file ") + path, read_file(path));
        }
    }
}

void LeakScan::watch_folder(const QString& folder) {
    if (!folders_.contains(folder)) {
        folders_.append(folder);
    }
}

bool LeakScan::knows(const QByteArray& secret) const {
    return passwords_.contains(secret) || tokens().contains(secret);
}

QList<QByteArray> LeakScan::tokens() const {
    QList<QByteArray> all = tokens_;
    for (const QString& path : token_files_) {
        for (const QByteArray& line : read_file(path).split('\n')) {
            const QByteArray token = line.trimmed();
            if (!token.isEmpty() && !all.contains(token)) {
                all.append(token);
            }
        }
    }
    return all;
}

QList<LeakScan::Evidence> LeakScan::evidence() const {
    // A temporary scan holds the folders' present contents, so repeated scans don't pile up old
    // copies in evidence_.
    LeakScan now;
    for (const QString& folder : folders_) {
        now.add_files(folder);
    }
    return evidence_ + now.evidence_;
}

QList<LeakHit> LeakScan::scan() const {
    QList<std::pair<QString, QByteArray>> secrets;
    for (int i = 0; i < passwords_.size(); ++i) {
        secrets.append({QStringLiteral("password %1").arg(i + 1), passwords_[i]});
    }
    const QList<QByteArray> issued = tokens();
    for (int i = 0; i < issued.size(); ++i) {
        secrets.append({QStringLiteral("token %1").arg(i + 1), issued[i]});
    }
    QList<LeakHit> hits;
    for (const Evidence& e : evidence()) {
        for (const auto& [name, secret] : secrets) {
            const qsizetype at = find_secret(e.text, secret);
            // At most one hit per secret and trace, at its first place: two secrets in three
            // traces give six hits at most.
            if (at >= 0) {
                hits.append(
                    {name, QStringLiteral("%1, line %2").arg(e.where).arg(line_of(e.text, at))});
            }
        }
    }
    return hits;
}

QString LeakScan::summary() const {
    // Reads the watched folders afresh, so the figures describe this moment, not an earlier scan.
    const QList<Evidence> all = evidence();
    qsizetype bytes = 0;
    int files = 0;
    for (const Evidence& e : all) {
        bytes += e.text.size();
        files += e.where.startsWith(QLatin1String("file ")) ? 1 : 0;
    }
    return QStringLiteral(
               "%1 password(s) and %2 token(s) searched in %3 traces (%4 files), %5 bytes")
        .arg(passwords_.size())
        .arg(tokens().size())
        .arg(all.size())
        .arg(files)
        .arg(bytes);
}

LeakScan& leak_scan() {
    static LeakScan scan;
    return scan;
}

} // namespace e2e
