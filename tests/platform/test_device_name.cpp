#include "app/api/mobile_api_client.h"
#include "app/platform/device_name.h"

#include <QSysInfo>
#include <QTest>

class DeviceNameTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rules_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("kernel");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Windows 10") << "DESK-7"
                                    << "10"
                                    << "10.0.19045" << true << "DESK-7 - Windows 10";
        QTest::newRow("Windows 11 reports 10") << "DESK-7"
                                               << "10"
                                               << "10.0.22631" << true << "DESK-7 - Windows 11";
        QTest::newRow("first build of 11") << "PC"
                                           << "10"
                                           << "10.0.22000" << true << "PC - Windows 11";
        QTest::newRow("last build of 10") << "PC"
                                          << "10"
                                          << "10.0.21999" << true << "PC - Windows 10";
        QTest::newRow("unreadable build") << "PC"
                                          << "10"
                                          << "10.0" << true << "PC - Windows 10";
        QTest::newRow("nothing known") << ""
                                       << ""
                                       << "" << true << "Windows PC - Windows Windows";
        QTest::newRow("build rule only on Windows") << "box"
                                                    << "12"
                                                    << "6.1.22000" << false << "box - Windows 12";
        QTest::newRow("Persian host name")
            << QStringLiteral("رایانه") << "10"
            << "10.0.1" << true << QStringLiteral("رایانه - Windows 10");
    }
    void rules() {
        QFETCH(QString, host);
        QFETCH(QString, release);
        QFETCH(QString, kernel);
        QFETCH(bool, windows);
        QFETCH(QString, expected);
        QCOMPARE(device_name_from(host, release, kernel, windows), expected);
    }

    void this_machine() {
        const QString name = MobileApiClient::default_device_name();
        const QString host = QSysInfo::machineHostName();
        QVERIFY(name.startsWith((host.isEmpty() ? QStringLiteral("Windows PC") : host) +
                                " - Windows "));
    }
};

QTEST_GUILESS_MAIN(DeviceNameTest)
#include "test_device_name.moc"
