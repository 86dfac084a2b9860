#pragma once

// The sign-in the main-window benchmarks start from: an online operator of
// one workspace, with a token the scripted server takes as it is.

#include <QJsonObject>
#include <QString>

inline const QString BENCH_TOKEN = QStringLiteral("bench-token");

inline QJsonObject bench_login() {
    return {{"ok", true},
            {"token", BENCH_TOKEN},
            {"user", QJsonObject{{"id", 2}, {"name", "Sara Karimi"}, {"status", "online"}}},
            {"workspace", QJsonObject{{"id", 1}, {"name", "Varzano"}}},
            {"total_unread", 3}};
}
