/*
 * Checks the small pill labels Badge, TagChip and ChannelBadge under the application's own style
 * sheet. Qt Test runs initTestCase first, so the sheet is in place before a widget is made; a slot
 * with a matching _data slot then runs once per row. Texts, properties and size policies are read
 * straight from the widgets, while palette colours and fonts are read after ensurePolished(). The
 * channel pill is also grabbed into an image, to check its ground, corners, ink and padding.
 */
#include "app/application/startup.h"
#include "app/styles/palette.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/channel_badge.h"
#include "app/widgets/common/tag_chip.h"
#include "support/ink.h"
#include "support/shown_text.h"

#include <QApplication>
#include <QTest>

class ChipsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Set on the application rather than on one widget, so the parentless widgets of the tests are
    // styled too.
    void initTestCase() { qApp->setStyleSheet(application_stylesheet(QStringLiteral("Tahoma"))); }

    void badge() {
        Badge count(3, QStringLiteral("red"));
        QCOMPARE(count.text(), shown(QStringLiteral("3")));
        QCOMPARE(count.property("badge"), QVariant(QStringLiteral("red")));
        QCOMPARE(count.textFormat(), Qt::PlainText);
        QCOMPARE(count.alignment(), Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(count.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(count.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        // A widget that was never shown has not been styled yet; this applies the sheet now, so
        // that the palette below holds its colours.
        count.ensurePolished();
        QCOMPARE(count.palette().color(QPalette::WindowText), QColor("white"));

        // The escaped angle brackets are decoded to real ones, and the plain text format then
        // keeps Qt from reading them as bold markup. With no colour given, the property falls back
        // to "blue".
        Badge escaped(QStringLiteral("&lt;b&gt;VIP&lt;/b&gt;"));
        QCOMPARE(escaped.text(), shown(QStringLiteral("<b>VIP</b>")));
        QCOMPARE(escaped.property("badge"), QVariant(QStringLiteral("blue")));
        QCOMPARE(escaped.textFormat(), Qt::PlainText);
    }

    void tag_chip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tag");
        QTest::newRow("VIP") << "VIP"
                             << "VIP";
        // Tags are matched with their case: "VIP" has a style of its own, "vip" gets "default".
        QTest::newRow("vip lower case") << "vip"
                                        << "default";
        QTest::newRow("Technical") << "Technical"
                                   << "Technical";
        QTest::newRow("Finance") << "Finance"
                                 << "Finance";
        QTest::newRow("Refund") << "Refund"
                                << "Refund";
        QTest::newRow("New") << "New"
                             << "New";
        QTest::newRow("persian") << "ویژه"
                                 << "default";
    }
    void tag_chip() {
        QFETCH(QString, text);
        QFETCH(QString, tag);
        TagChip chip(text);
        QCOMPARE(chip.text(), text);
        QCOMPARE(chip.property("tag"), QVariant(tag));
        QCOMPARE(chip.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }

    // The tag is worked out from the constructor's text alone. A chip built with "ویژه" gets
    // "default", but one built with "VIP" keeps that tag and its ink after setText(), so a new
    // text does not restyle a chip.
    void tag_style_is_fixed_at_construction() {
        TagChip chip(QStringLiteral("VIP"));
        chip.setText(QStringLiteral("ویژه"));
        QCOMPARE(chip.property("tag"), QVariant(QStringLiteral("VIP")));
        chip.ensurePolished();
        QCOMPARE(chip.palette().color(QPalette::WindowText), QColor("#B45309"));
    }

    void channel_badge_data() {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<QColor>("ink");
        const QColor grey_ground("#F1F5F9");
        const QColor grey_ink(MUTED);
        QTest::newRow("whatsapp") << "whatsapp" << false << "WA"
                                  << "WhatsApp"
                                  << "واتساپ" << QColor("#E8F8EE") << QColor("#15803D");
        QTest::newRow("telegram compact") << "telegram" << true << "TG"
                                          << "Telegram"
                                          << "تلگرام" << QColor("#E6F4FB") << QColor(TELEGRAM_INK);
        QTest::newRow("telegram account")
            << "tgacc" << false << "TG"
            << "Telegram account"
            << "حساب تلگرام" << QColor("#E6F4FB") << QColor(TELEGRAM_INK);
        QTest::newRow("web") << "web" << false << "WEB"
                             << "Website chat"
                             << "چت سایت" << QColor("#EAF1FF") << QColor("#0B5EF7");
        QTest::newRow("email") << "email" << false << "@"
                               << "Email"
                               << "ایمیل" << QColor("#EEF2FF") << QColor("#4338CA");
        // A channel without an entry of its own gets its first three characters in capitals as the
        // code, so "instagram" gives "INS". Its raw name serves as both tooltip and spoken name.
        QTest::newRow("unknown") << "instagram" << false << "INS"
                                 << "instagram"
                                 << "instagram" << grey_ground << grey_ink;
        // The lookup heeds case: "WhatsApp" is not the known "whatsapp", so it gets "WHA" and the
        // grey pair rather than "WA" and the channel's colours.
        QTest::newRow("capitals fall back") << "WhatsApp" << false << "WHA"
                                            << "WhatsApp"
                                            << "WhatsApp" << grey_ground << grey_ink;
        // A name shorter than three characters is used whole.
        QTest::newRow("short unknown") << "sm" << true << "SM"
                                       << "sm"
                                       << "sm" << grey_ground << grey_ink;
        QTest::newRow("server's markup") << "<b>x</b>" << true << "<B>"
                                         << "<b>x</b>"
                                         << "<b>x</b>" << grey_ground << grey_ink;
        // An empty channel is accepted too and gives a grey pill without letters.
        QTest::newRow("empty") << "" << false << ""
                               << ""
                               << "" << grey_ground << grey_ink;
    }
    // A rounded pill in the channel's ground, its code in bold small letters
    // of the channel's colour, padded on both sides (less when compact).
    void channel_badge() {
        QFETCH(QString, channel);
        QFETCH(bool, compact);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, spoken);
        QFETCH(QColor, ground);
        QFETCH(QColor, ink);
        QWidget page; // white around the pill's corners
        QPalette white = page.palette();
        white.setColor(QPalette::Window, Qt::white);
        page.setPalette(white);
        page.setAutoFillBackground(true);
        // The page owns the badge and deletes it on leaving scope, also when a failed check
        // returns early.
        auto* badge = new ChannelBadge(channel, compact, &page);
        QCOMPARE(badge->text(), code);
        QCOMPARE(shown_tooltip(*badge), shown(name));
        QCOMPARE(badge->accessibleName(), spoken);
        QCOMPARE(badge->alignment(), Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(badge->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        badge->ensurePolished();
        QCOMPARE(QFontInfo(badge->font()).pixelSize(), compact ? 10 : 11);
        QCOMPARE(badge->font().weight(), QFont::Bold);
        // No layout is at work here, so the badge takes its own size hint and the page shrinks to
        // it. Image coordinates are then the badge's own.
        badge->resize(badge->sizeHint());
        page.resize(badge->size());
        const QImage image = page.grab().toImage();
        // Halfway along and two pixels down is inside the pill but clear of its letters. The
        // corner pixel is outside the rounding, so the white page shows there.
        QCOMPARE(image.pixelColor(image.width() / 2, 2), ground);
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        // Without letters there is no ink to find, and the checks below could not hold.
        if (code.isEmpty()) {
            return;
        }
        QVERIFY(colour_pixels(image, ink, QRect(), 30) > 0);
        // The padding each side must keep free of letters. In a pill 40 pixels wide with 7 a side,
        // ink may run from column 7 to column 32, which is 40 - 1 - 7.
        const int side = compact ? 5 : 7;
        const InkSpan text = ink_span(image, QRect(), 200);
        QVERIFY2(
            text.left >= side && text.right <= image.width() - 1 - side,
            qPrintable(
                QStringLiteral("%1..%2 of %3").arg(text.left).arg(text.right).arg(image.width())));
    }
};

QTEST_MAIN(ChipsTest)
#include "test_chips.moc"
