/*
 * Checks how TextBlock measures, shortens, paints and locates text. Each test builds a block from
 * a text, the application's font, a width and a mode, then reads its reported sizes or paints it
 * into a white image and counts pixels. Box widths are computed from the same font, so the
 * expected results follow the font in use. The font is read once in initTestCase, after the
 * application look is set.
 */
#include "app/widgets/messages/text_block.h"
#include "support/hostile_text.h"
#include "support/ink.h"
#include "support/page_look.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>
#include <cmath>

class TextBlockTest : public QObject {
    Q_OBJECT

    QFont font_;

private Q_SLOTS:
    void initTestCase() {
        use_application_look();
        font_ = QApplication::font();
    }

    // A one-line text is shortened only when the font says it is wider than
    // the box, blanks at its end included; its line breaks count as blanks.
    void eliding_data() {
        // `measured` is the string whose advance sets the box width and `spare` is added to it, so
        // -1.0 gives a box one pixel too narrow for that string.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("measured");
        QTest::addColumn<qreal>("spare");
        QTest::addColumn<bool>("elided");
        QTest::newRow("fits exactly") << "Sara Karimi"
                                      << "Sara Karimi" << 0.0 << false;
        QTest::newRow("a pixel too wide") << "Sara Karimi"
                                          << "Sara Karimi" << -1.0 << true;
        QTest::newRow("Persian, fits") << "سارا محمدی"
                                       << "سارا محمدی" << 0.0 << false;
        QTest::newRow("Persian, too wide") << "سارا محمدی"
                                           << "سارا محمدی" << -1.0 << true;
        QTest::newRow("blanks at the end count") << "Sara   "
                                                 << "Sara   " << -1.0 << true;
        QTest::newRow("blanks at the end fit") << "Sara   "
                                               << "Sara   " << 0.0 << false;
        QTest::newRow("a line break is a blank") << "Sara\nKarimi"
                                                 << "Sara Karimi" << -1.0 << true;
        QTest::newRow("a line break fits as a blank") << "Sara\r\nKarimi"
                                                      << "Sara Karimi" << 0.0 << false;
        QTest::newRow("a line separator, too wide")
            << QStringLiteral("Sara\u2028Karimi") << QStringLiteral("Sara\u2028Karimi") << -1.0
            << true;
    }
    void eliding() {
        QFETCH(QString, text);
        QFETCH(QString, measured);
        QFETCH(qreal, spare);
        QFETCH(bool, elided);
        const qreal width = QFontMetricsF(font_).horizontalAdvance(measured) + spare;
        const TextBlock block(text, font_, width, TextBlock::Mode::Elide);
        QCOMPARE(block.elided(), elided);
        // The block keeps the text it was given, line breaks included, even when it shows a
        // shortened one.
        QCOMPARE(block.text(), text);
        QVERIFY(block.width() <= std::ceil(width));
        // With blanks at the end only the upper bound above is checked, not the exact width.
        if (!elided && !measured.endsWith(u' ')) {
            QCOMPARE(block.width(), std::ceil(QFontMetricsF(font_).horizontalAdvance(measured)));
        }
    }

    // Marks stacked far above and below a letter stay in the block's box,
    // so a message's text cannot draw over the bubbles around it.
    void stacked_marks_stay_in_the_box_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("wrapped") << int(TextBlock::Mode::Wrap);
        QTest::newRow("elided") << int(TextBlock::Mode::Elide);
    }
    void stacked_marks_stay_in_the_box() {
        QFETCH(int, mode);
        const QString text = stacked_marks(QStringLiteral("Z"), 60) + " word " +
                             stacked_marks(QStringLiteral("سلام"), 60);
        const TextBlock block(text, font_, 200, TextBlock::Mode(mode));
        QImage image(300, 500, QImage::Format_ARGB32);
        image.fill(Qt::white);
        // The box lies 200 rows down and 40 columns in, which leaves white space on all four sides
        // where stray ink would show. Its height is the block's own, so the ink is held to the
        // size the block claims.
        const QRect box(40, 200, 200, int(block.height()));
        {
            // The painter must end with this scope, before the pixels are read.
            QPainter painter(&image);
            painter.setPen(Qt::black);
            block.draw(painter, box.topLeft(), box.width());
        }
        int inside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    QVERIFY2(box.contains(x, y), qPrintable(QString("%1,%2").arg(x).arg(y)));
                    ++inside;
                }
            }
        }
        // Without this, a block that draws nothing would pass.
        QVERIFY(inside > 0);
    }

    // A marked part is drawn over its ground where its letters are: after a
    // "\r\n", across a wrapped line, at the right of a Persian line.
    void marks() {
        const QString text = QStringLiteral("سلام دوست\r\nthe refund is approved today");
        // Wide enough for "the refund is" but not for "approved" after it, so "is approved" breaks
        // over two lines and must give two rectangles below.
        const qreal width = QFontMetricsF(font_).horizontalAdvance(QStringLiteral("the refund is"));
        const TextBlock block(text, font_, width + 2, TextBlock::Mode::Wrap);
        const auto range = [&](const QString& part) {
            // Positions count in the original text, where "\r\n" takes two places: "refund" starts
            // at 9 + 2 + 4 = 15 and is 6 long.
            return TextRange{text.indexOf(part), part.size()};
        };
        const std::vector<QRectF> refund =
            block.range_rects(range(QStringLiteral("refund")), width);
        QCOMPARE(refund.size(), size_t(1));
        // "the " stands before the word and " is" after it, so it touches neither edge.
        QVERIFY(refund[0].left() > 0 && refund[0].right() < width);
        const qreal line = refund[0].height();
        // A top of exactly one line height also shows that "\r\n" breaks the line once; an empty
        // line between would double it.
        QCOMPARE(refund[0].top(), line); // the second line
        QCOMPARE(block.range_rects(range(QStringLiteral("is approved")), width).size(), size_t(2));
        // The first Persian word ends the line at the right.
        const std::vector<QRectF> hello = block.range_rects(range(QStringLiteral("سلام")), width);
        QCOMPARE(hello.size(), size_t(1));
        QVERIFY(std::abs(hello[0].right() - width) <= 2);
        // A range that starts at the end of the text covers no letters and gives no rectangle.
        QVERIFY(block.range_rects({text.size(), 3}, width).empty());

        QImage image(int(width), int(block.height()), QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            block.draw(painter, QPointF(0, 0), width,
                       {{range(QStringLiteral("refund")), QColor(Qt::green), QColor(Qt::black)}});
        }
        // Rounded outwards, so that pixels only partly covered at the edges still count as inside.
        const QRect marked = refund[0].toAlignedRect();
        // The black letters hide part of the green ground, so a third of the area is enough.
        QVERIFY(colour_pixels(image, Qt::green, marked) > marked.width() * marked.height() / 3);
        // Equal counts for the whole image and for the rectangle mean no green lies elsewhere.
        QCOMPARE(colour_pixels(image, Qt::green), colour_pixels(image, Qt::green, marked));
    }
};

QTEST_MAIN(TextBlockTest)
#include "test_text_block.moc"
