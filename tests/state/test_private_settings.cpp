/*
 * Checks that the settings file and its folder are closed to group and others, and stay so while
 * QSettings writes. Each data row works on its own store: one that does not exist yet, and one
 * that already holds a value and is readable by everybody. keep_settings_private() has to come
 * before the writes, whose effect on the permissions is then checked. A last test asks for a place
 * that cannot be created and expects a refusal.
 */
#include "app/platform/native.h"
#include "app/state/private_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

namespace {
constexpr QFileDevice::Permissions OWNER_ONLY = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OTHERS = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
} // namespace

class TestPrivateSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void store_is_the_operators_alone_data() {
        QTest::addColumn<bool>("existed");
        QTest::newRow("first start") << false;
        QTest::newRow("store of an earlier version, readable by all") << true;
    }

    // Drafts and statuses go into this file: nobody else on the machine may
    // read it, also after the store has rewritten it many times.
    void store_is_the_operators_alone() {
        QFETCH(bool, existed);
        // The default QSettings path is built from the organization name, so the row's tag gives
        // each row a separate file. It must be set before the first QSettings object is made.
        QCoreApplication::setOrganizationName(QString::fromLatin1(QTest::currentDataTag()));
        const QString path = QSettings().fileName();
        if (existed) {
            QSettings old;
            old.setValue(QStringLiteral("kept"), 7);
            // sync() puts the file on disk, as there would otherwise be nothing for
            // setPermissions() to open up.
            old.sync();
            QFile::setPermissions(path,
                                  OWNER_ONLY | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }

        QVERIFY(keep_settings_private());
        // Only the bits of group and others are compared; what the owner may do is left open.
        QCOMPARE(QFileInfo(path).permissions() & OTHERS, QFileDevice::Permissions{});
        QCOMPARE(QFileInfo(QFileInfo(path).absolutePath()).permissions() & OTHERS,
                 QFileDevice::Permissions{});

        // Every pass opens, changes and syncs the store anew. A write may replace the file instead
        // of changing it in place, and the replacement must not come with wider permissions.
        for (int i = 0; i < 3; ++i) {
            QSettings settings;
            settings.setValue(QStringLiteral("draft"), QStringLiteral("text %1").arg(i));
            settings.sync();
            QCOMPARE(settings.status(), QSettings::NoError);
        }
        QCOMPARE(QFileInfo(path).permissions() & OTHERS, QFileDevice::Permissions{});
        QSettings settings;
        QCOMPARE(settings.value(QStringLiteral("draft")).toString(), QStringLiteral("text 2"));
        // The 7 shows that closing an existing store keeps its contents. On a first start the key
        // was never written, so toInt() gives 0.
        QCOMPARE(settings.value(QStringLiteral("kept")).toInt(), existed ? 7 : 0);
    }

    void unwritable_place_is_refused() {
        QVERIFY(!native::keep_file_private("/proc/no-such-folder/settings.conf"));
    }
};

QTEST_GUILESS_MAIN(TestPrivateSettings)
#include "test_private_settings.moc"
