/*
 * Checks how human_file_size turns a byte count into text: whole B and KB, one decimal for MB.
 * QTest runs sizes() once for each row of sizes_data().
 */
#include "app/utils/file_size.h"

#include <QTest>

class FileSizeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("largest bytes") << qint64(1023) << "1023 B";
        QTest::newRow("one KB") << qint64(1024) << "1 KB";
        // 1536 / 1024 is exactly 1.5, and the tie goes to the even 2.
        QTest::newRow("1.5 KB ties to even up") << qint64(1536) << "2 KB";
        QTest::newRow("2.5 KB ties to even down") << qint64(2560) << "2 KB";
        QTest::newRow("just above a tie") << qint64(2561) << "3 KB";
        // 1023.999 KB rounds up to 1024, yet the unit stays KB because the count is below 1048576.
        QTest::newRow("largest KB") << qint64(1048575) << "1024 KB";
        QTest::newRow("one MB") << qint64(1048576) << "1.0 MB";
        QTest::newRow("five MB") << qint64(5242880) << "5.0 MB";
        QTest::newRow("1.25 MB ties to even") << qint64(1310720) << "1.2 MB";
        QTest::newRow("1.75 MB ties to even") << qint64(1835008) << "1.8 MB";
        // The cast keeps the product a qint64, matching the column's type.
        QTest::newRow("no thousands separator") << qint64(1500) * 1048576 << "1500.0 MB";
    }
    void sizes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(human_file_size(bytes), expected);
    }
};

QTEST_APPLESS_MAIN(FileSizeTest)
#include "test_file_size.moc"
