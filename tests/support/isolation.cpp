/*
 * Points the process at a temporary folder through environment variables and Qt's settings paths,
 * having read the old variables in the initialiser list before the body overwrites them.
 */
#include "support/isolation.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

IsolatedEnvironment::IsolatedEnvironment()
    : old_home_(qgetenv("HOME"))
    , old_config_(qgetenv("XDG_CONFIG_HOME"))
    , old_cache_(qgetenv("XDG_CACHE_HOME")) {
    const QString config = dir_.filePath(QStringLiteral(".config"));
    QDir().mkpath(config);
    qputenv("HOME", dir_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    qputenv("XDG_CACHE_HOME", dir_.filePath(QStringLiteral(".cache")).toLocal8Bit());
    // QSettings may already have worked out its paths from the old environment, so they are set
    // directly; this reaches QSettings objects made afterwards.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
}

IsolatedEnvironment::~IsolatedEnvironment() {
    qputenv("HOME", old_home_);
    qputenv("XDG_CONFIG_HOME", old_config_);
    qputenv("XDG_CACHE_HOME", old_cache_);
}

void spin_event_loop(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is pending; the sleep keeps the wait from
        // using a whole core.
        QTest::qSleep(1);
    }
}
