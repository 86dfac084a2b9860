#pragma once

// Per-test isolation: a fresh HOME, settings and cache folder, so no test
// reads another's sync cursors or files.

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

class IsolatedEnvironment {
public:
    IsolatedEnvironment();
    ~IsolatedEnvironment();

    QString home() const { return dir_.path(); }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray old_home_;
    QByteArray old_config_;
    QByteArray old_cache_;
};

// Runs the event loop until `ms` have passed (for "nothing else follows" checks).
void spin_event_loop(int ms);
