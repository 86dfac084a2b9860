/*
 * Checks normalized_path on home, relative, linked and std::filesystem paths, inside a directory
 * tree built under an isolated home.
 */
#include "app/utils/normalized_path.h"
#include "support/isolation.h"

#include <QDir>
#include <QFile>
#include <QTest>

class NormalizedPathTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paths() {
        IsolatedEnvironment env;
        // Canonical form, since the home itself may lie behind a link and the results are compared
        // with links resolved.
        const QString home = QDir(env.home()).canonicalPath();
        QVERIFY(QDir(home).mkpath(QStringLiteral("real/inner")));
        QVERIFY(QFile::link(home + QStringLiteral("/real/inner"), home + QStringLiteral("/link")));
        // Relative inputs below start from here, so "inner/x" becomes real/inner/x.
        QDir::setCurrent(home + QStringLiteral("/real"));

        QCOMPARE(normalized_path(QStringLiteral("~")), home);
        QCOMPARE(normalized_path(QStringLiteral("~/a/./b/../c.txt")),
                 home + QStringLiteral("/a/c.txt"));
        QCOMPARE(normalized_path(QStringLiteral("inner/x")),
                 home + QStringLiteral("/real/inner/x"));
        QCOMPARE(normalized_path(QStringLiteral("../real//inner/")),
                 home + QStringLiteral("/real/inner"));
        // A link is followed before ".." is applied, as the file system does.
        QCOMPARE(normalized_path(QStringLiteral("~/link/..")), home + QStringLiteral("/real"));
        // On some systems /tmp is itself a link, so the expected path is resolved too.
        QCOMPARE(normalized_path(std::filesystem::path("/tmp/../tmp")),
                 QDir(QStringLiteral("/tmp")).canonicalPath());
    }
};

QTEST_APPLESS_MAIN(NormalizedPathTest)
#include "test_normalized_path.moc"
