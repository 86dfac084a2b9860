/*
 * Checks how the device name is put together from a host name and a Windows release. A table of
 * host and release pairs runs through device_name_from, and a last test compares the name built
 * for the real machine with the host name Qt reports.
 */
#include "app/api/mobile_api_client.h"
#include "app/platform/device_name.h"

#include <QSysInfo>
#include <QTest>

// The release rule of Windows (11 from the build number) is the Win32
// layer's and is checked under Wine.
class DeviceNameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt runs rules() once per row added here; the column names have to match those fetched there.
    void rules_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Windows 10") << "DESK-7"
                                    << "10"
                                    << "DESK-7 - Windows 10";
        QTest::newRow("Windows 11") << "DESK-7"
                                    << "11"
                                    << "DESK-7 - Windows 11";
        QTest::newRow("unknown release") << "PC"
                                         << ""
                                         << "PC - Windows Windows";
        QTest::newRow("nothing known") << ""
                                       << ""
                                       << "Windows PC - Windows Windows";
        QTest::newRow("Persian host name")
            << QStringLiteral("رایانه") << "10" << QStringLiteral("رایانه - Windows 10");
    }
    void rules() {
        QFETCH(QString, host);
        QFETCH(QString, release);
        QFETCH(QString, expected);
        QCOMPARE(device_name_from(host, release), expected);
    }

    // Compares the start only, since the release differs between machines.
    void this_machine() {
        const QString name = MobileApiClient::default_device_name();
        const QString host = QSysInfo::machineHostName();
        QVERIFY(name.startsWith((host.isEmpty() ? QStringLiteral("Windows PC") : host) +
                                " - Windows "));
    }
};

QTEST_GUILESS_MAIN(DeviceNameTest)
#include "test_device_name.moc"
