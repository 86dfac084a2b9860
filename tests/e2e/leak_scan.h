#pragma once

// The whole-program run's search for leaked secrets: every line a client
// printed, every file under the session's home and runtime folders and the
// client's working folder, and each client's command line and environment
// are searched for the passwords the tests sign in with and for every
// token the development server issued. The kit feeds it (clients, servers,
// the session); run_tests asserts that it finds nothing.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QProcessEnvironment;

namespace e2e {

// The ways a secret can stand in text: as it is, percent-encoded (a form
// body or a query), JSON-escaped and as UTF-16 (a wide-character file).
QList<QByteArray> secret_forms(const QByteArray& secret);
// The first offset in `text` of any form of `secret`, or -1.
qsizetype find_secret(const QByteArray& text, const QByteArray& secret);

// A process's command line and initial environment as the system shows
// them, NUL-separated; empty when the process is gone.
QByteArray process_traces(qint64 pid);

struct LeakHit {
    QString secret; // "password 1", "token 3": never the secret itself
    QString where;
};

class LeakScan {
public:
    void add_password(const QByteArray& password);
    void add_token(const QByteArray& token);
    // A file of issued tokens, one a line, read again at every scan.
    void watch_token_file(const QString& path);
    // Reads the file's tokens now and stops watching it (it is going away).
    void take_token_file(const QString& path);

    void add_text(const QString& where, const QByteArray& text);
    void add_environment(const QString& where, const QProcessEnvironment& env);
    void add_process(const QString& where, qint64 pid);
    // Regular files below `folder`, read now (it is going away).
    void add_files(const QString& folder);
    // Regular files below `folder`, read at every scan.
    void watch_folder(const QString& folder);

    bool knows(const QByteArray& secret) const;
    QList<LeakHit> scan() const;
    // What a scan covered, one line, without any secret.
    QString summary() const;

private:
    struct Evidence {
        QString where;
        QByteArray text;
    };
    QList<QByteArray> tokens() const;
    QList<Evidence> evidence() const;

    QList<QByteArray> passwords_;
    QList<QByteArray> tokens_;
    QStringList token_files_;
    QStringList folders_;
    QList<Evidence> evidence_;
};

// The scan of this test process.
LeakScan& leak_scan();

} // namespace e2e
