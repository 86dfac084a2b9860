/*
 * Checks how a message's JSON fields decide its attachment kind: a non-empty explicit kind wins in
 * lower case, then the extension of the name or path counts, and "file" is the fallback.
 */
#include "app/widgets/messages/attachment_kind.h"

#include <QTest>

class AttachmentKindTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kind_data() {
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<QString>("kind");
        QTest::newRow("explicit wins over the name")
            << QJsonObject{{"attachment_kind", "AuDiO"}, {"attachment_name", "report.pdf"}}
            << "audio";
        QTest::newRow("explicit unknown kind kept")
            << QJsonObject{{"attachment_kind", "Sticker"}} << "sticker";
        QTest::newRow("upper-case extension")
            << QJsonObject{{"attachment_name", "Photo.JPG"}} << "image";
        // Only "gz" is looked at, and it belongs to no special kind.
        QTest::newRow("last extension only")
            << QJsonObject{{"attachment_name", "archive.tar.gz"}} << "file";
        QTest::newRow("name from the path")
            << QJsonObject{{"attachment", "uploads/x.y/voice.opus"}} << "audio";
        // The extension is taken from the last path segment, so the dot in "v1.2" does not count.
        QTest::newRow("dot in a folder only")
            << QJsonObject{{"attachment", "uploads/v1.2/README"}} << "file";
        QTest::newRow("pdf") << QJsonObject{{"attachment_name", "a.pdf"}} << "pdf";
        QTest::newRow("video") << QJsonObject{{"attachment_name", "clip.webm"}} << "video";
        // An empty kind is treated as not given, and with no name either the result is "file".
        QTest::newRow("empty name") << QJsonObject{{"attachment_kind", ""}} << "file";
    }
    void kind() {
        QFETCH(QJsonObject, message);
        QFETCH(QString, kind);
        QCOMPARE(attachment_kind(message), kind);
    }
};

// The function works on JSON alone, so no GUI application is started.
QTEST_GUILESS_MAIN(AttachmentKindTest)
#include "test_attachment_kind.moc"
