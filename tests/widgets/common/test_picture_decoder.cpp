#include "app/widgets/common/picture_decoder.h"
#include "support/pictures.h"

#include <QBuffer>
#include <QTest>

namespace {

QByteArray jpeg(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

using Outcome = DecodedPicture::Outcome;

} // namespace

class PictureDecoderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QList<QSize>>("decoded");
        const QByteArray wide = solid_png(Qt::red, {400, 200});
        QTest::newRow("covers its size")
            << wide << QList<QSize>{{42, 42}} << Outcome::Decoded << QList<QSize>{{84, 42}};
        QTest::newRow("two sizes from one decoding")
            << wide << QList<QSize>{{42, 42}, {86, 86}} << Outcome::Decoded
            << QList<QSize>{{84, 42}, {172, 86}};
        QTest::newRow("never enlarged") << solid_png(Qt::red) << QList<QSize>{{42, 42}}
                                        << Outcome::Decoded << QList<QSize>{{8, 8}};
        QTest::newRow("no size keeps the picture's")
            << solid_png(Qt::red, {30, 20}) << QList<QSize>{QSize()} << Outcome::Decoded
            << QList<QSize>{{30, 20}};
        QTest::newRow("jpeg, scaled while decoding") << jpeg({800, 600}) << QList<QSize>{{46, 46}}
                                                     << Outcome::Decoded << QList<QSize>{{62, 46}};
        QTest::newRow("at the pixel limit")
            << solid_png(Qt::gray, {4096, 4096}, QImage::Format_Grayscale8)
            << QList<QSize>{{46, 46}} << Outcome::Decoded << QList<QSize>{{46, 46}};
        QTest::newRow("one row over the pixel limit")
            << solid_png(Qt::gray, {4096, 4097}, QImage::Format_Grayscale8)
            << QList<QSize>{{46, 46}} << Outcome::TooManyPixels << QList<QSize>{};
        // Refused from the header: decoding it would fail instead.
        QTest::newRow("header claims 5600x5600")
            << png_claiming({5600, 5600}) << QList<QSize>{{46, 46}} << Outcome::TooManyPixels
            << QList<QSize>{};
        QTest::newRow("header claims 100000x1")
            << png_claiming({100000, 1000}) << QList<QSize>{{46, 46}} << Outcome::TooManyPixels
            << QList<QSize>{};
        QTest::newRow("a small header without pixels")
            << png_claiming({100, 100}) << QList<QSize>{{46, 46}} << Outcome::NotAPicture
            << QList<QSize>{};
        QTest::newRow("markup") << QByteArray("<html>nope</html>") << QList<QSize>{{46, 46}}
                                << Outcome::NotAPicture << QList<QSize>{};
        QTest::newRow("empty") << QByteArray() << QList<QSize>{{46, 46}} << Outcome::NotAPicture
                               << QList<QSize>{};
    }
    void decodes() {
        QFETCH(QByteArray, body);
        QFETCH(QList<QSize>, sizes);
        QFETCH(Outcome, outcome);
        QFETCH(QList<QSize>, decoded);
        const DecodedPicture picture = decode_picture(body, sizes);
        QCOMPARE(picture.outcome, outcome);
        QList<QSize> got;
        for (const QImage& image : picture.images) {
            got.append(image.size());
            QVERIFY(image.format() == QImage::Format_RGB32 ||
                    image.format() == QImage::Format_ARGB32_Premultiplied);
        }
        QCOMPARE(got, decoded);
    }
};

QTEST_MAIN(PictureDecoderTest)
#include "test_picture_decoder.moc"
