// Emoji in a message are drawn in colour (the system's colour emoji font),
// not as the outline of a text font or a missing-glyph box.

#include "app/models/message_model.h"
#include "app/styles/icon_fonts.h"
#include "app/widgets/messages/message_view.h"
#include "support/model_check.h"
#include "support/page_look.h"
#include "support/screenshots.h"

#include <QFontDatabase>
#include <QTest>

namespace {

// Pixels of `area` with a strong colour: neither grey nor the text's ink.
int coloured_pixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.hsvSaturation() > 120 && pixel.value() > 120) {
                ++count;
            }
        }
    }
    return count;
}

} // namespace

class MessageEmojiTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { use_application_look(); }

    void emoji_are_drawn_in_colour_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("coloured");
        QTest::newRow("Persian text") << QStringLiteral("سلام، سفارش شما ارسال شد") << false;
        QTest::newRow("emoji after Persian") << QStringLiteral("ممنون از پیگیری 🙏😊") << true;
        QTest::newRow("emoji in English") << QStringLiteral("Thanks 👍 see you") << true;
        QTest::newRow("emoji alone") << QStringLiteral("❤️") << true;
    }
    void emoji_are_drawn_in_colour() {
        QFETCH(QString, body);
        QFETCH(bool, coloured);
        if (!QFontDatabase::families().contains(QString::fromLatin1(EMOJI_FONT_FAMILIES[0]))) {
            QSKIP("No colour emoji font on this machine (Debian: fonts-noto-color-emoji).");
        }
        MessageModel model;
        check_model(&model);
        MessageView view;
        view.set_model(&model);
        view.resize(700, 300);
        view.show();
        // A visitor's bubble is grey on white: any strong colour is an emoji's.
        model.append(QJsonObject{{"id", 1},
                                 {"sender", "visitor"},
                                 {"body", body},
                                 {"created_at", "2025-05-15 09:10:00"}});
        QTRY_VERIFY(view.visual_rect(0).isValid());
        const QImage drawn = view.viewport()->grab().toImage();
        const QRect bubble = view.visual_rect(0).intersected(drawn.rect());
        const int pixels = coloured_pixels(drawn, bubble);
        if (coloured) {
            QVERIFY2(pixels > 40, qPrintable(QString::number(pixels)));
        } else {
            QCOMPARE(pixels, 0);
        }
        if (QTest::currentDataTag() == QStringLiteral("emoji after Persian")) {
            QVERIFY(!save_screenshot(view, QStringLiteral("chat/emoji_in_message")).isEmpty());
        }
    }
};

QTEST_MAIN(MessageEmojiTest)
#include "test_message_emoji.moc"
