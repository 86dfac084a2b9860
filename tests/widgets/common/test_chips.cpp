/*
 * Checks the small labels, namely count badges, tag chips and channel badges, under the
 * application's style sheet, which is set once before the first test. Badges and chips choose
 * their look through a dynamic property that the sheet's rules match, while a channel badge
 * carries a sheet of its own. Text that may come from a server must appear literally, never as
 * markup.
 */
#include "app/application/startup.h"
#include "app/styles/palette.h"
#include "app/widgets/common/badge.h"
#include "app/widgets/common/channel_badge.h"
#include "app/widgets/common/tag_chip.h"
#include "support/shown_text.h"

#include <QApplication>
#include <QTest>

class ChipsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qApp->setStyleSheet(application_stylesheet(QStringLiteral("Tahoma"))); }

    void badge() {
        Badge count(3, QStringLiteral("red"));
        // Expected texts go through shown(), the same helper the tooltip checks use, and are not
        // compared with the bare string.
        QCOMPARE(count.text(), shown(QStringLiteral("3")));
        QCOMPARE(count.property("badge"), QVariant(QStringLiteral("red")));
        QCOMPARE(count.textFormat(), Qt::PlainText);
        QCOMPARE(count.alignment(), Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(count.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(count.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        // The colour comes from the sheet's rule for the badge property, and it reaches the
        // palette only once the label is polished.
        count.ensurePolished();
        QCOMPARE(count.palette().color(QPalette::WindowText), QColor("white"));

        // Entities are decoded to real angle brackets, which PlainText then shows as characters.
        // With automatic format detection, Qt could take the decoded text for HTML and show a bold
        // VIP. Without a second argument the badge is blue.
        Badge escaped(QStringLiteral("&lt;b&gt;VIP&lt;/b&gt;"));
        QCOMPARE(escaped.text(), shown(QStringLiteral("<b>VIP</b>")));
        QCOMPARE(escaped.property("badge"), QVariant(QStringLiteral("blue")));
        QCOMPARE(escaped.textFormat(), Qt::PlainText);
    }

    // The look-up is case-sensitive: "VIP" has a style of its own, while "vip" and names outside
    // the list get "default". The chip's text stays as given in either case.
    void tag_chip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tag");
        QTest::newRow("VIP") << "VIP"
                             << "VIP";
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

    // The property is worked out from the constructor's text only. A chip built as "VIP" can be
    // given a translated label later and keep the VIP colours, although that label alone would
    // give "default".
    void tag_style_is_fixed_at_construction() {
        TagChip chip(QStringLiteral("VIP"));
        chip.setText(QStringLiteral("ویژه"));
        QCOMPARE(chip.property("tag"), QVariant(QStringLiteral("VIP")));
        chip.ensurePolished();
        QCOMPARE(chip.palette().color(QPalette::WindowText), QColor("#B45309"));
    }

    // An empty sheet column means that the row skips the exact style check. Compact badges differ
    // in three values: radius 8px for 10px, font 10px for 11px and side padding 5px for 7px.
    void channel_badge_data() {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("whatsapp")
            << "whatsapp" << false << "WA"
            << "WhatsApp"
            << "background: #E8F8EE; color: #15803D; border-radius: 10px; font-weight: 700; "
               "font-size: 11px; padding: 4px 7px;";
        QTest::newRow("telegram compact")
            << "telegram" << true << "TG"
            << "Telegram"
            << "background: #E6F4FB; color: #087EB6; border-radius: 8px; "
               "font-weight: 700; font-size: 10px; padding: 4px 5px;";
        QTest::newRow("telegram account") << "tgacc" << false << "TG"
                                          << "Telegram account" << QString();
        QTest::newRow("web")
            << "web" << false << "WEB"
            << "Website chat"
            << "background: #EAF1FF; color: #0B5EF7; border-radius: 10px; font-weight: 700; "
               "font-size: 11px; padding: 4px 7px;";
        QTest::newRow("email") << "email" << false << "@"
                               << "Email" << QString();
        // An unknown channel gets grey colours and a code made of its first three characters in
        // upper case, so "instagram" becomes "INS". Its name is the raw text.
        QTest::newRow("unknown")
            << "instagram" << false << "INS"
            << "instagram"
            << "background: #F1F5F9; color: #64748B; border-radius: 10px; font-weight: 700; "
               "font-size: 11px; padding: 4px 7px;";
        // Channel keys are matched by case, so "WhatsApp" is unknown and gives "WHA", not the "WA"
        // of "whatsapp".
        QTest::newRow("capitals fall back") << "WhatsApp" << false << "WHA"
                                            << "WhatsApp" << QString();
        // Fewer than three characters are used as they are, without padding.
        QTest::newRow("short unknown") << "sm" << true << "SM"
                                       << "sm" << QString();
        // The cut to three characters takes no notice of markup: "<b>x</b>" becomes "<B>", and the
        // full string must come through in the tooltip and the accessible name.
        QTest::newRow("server's markup") << "<b>x</b>" << true << "<B>"
                                         << "<b>x</b>" << QString();
        // An empty channel is valid and gives an empty code on the grey background.
        QTest::newRow("empty")
            << "" << false << ""
            << ""
            << "background: #F1F5F9; color: #64748B; border-radius: 10px; font-weight: 700; "
               "font-size: 11px; padding: 4px 7px;";
    }
    void channel_badge() {
        QFETCH(QString, channel);
        QFETCH(bool, compact);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, sheet);
        ChannelBadge badge(channel, compact);
        QCOMPARE(badge.text(), code);
        QCOMPARE(shown_tooltip(badge), shown(name));
        // The accessible name is the plain name, while the tooltip is compared in its shown()
        // form.
        QCOMPARE(badge.accessibleName(), name);
        QCOMPARE(badge.alignment(), Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(badge.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        if (!sheet.isEmpty()) {
            QCOMPARE(badge.styleSheet(), sheet);
        }
        // The badge is in no layout and is never shown, so it has to be given its natural size
        // before it is grabbed.
        badge.resize(badge.sizeHint());
        const QImage image = badge.grab().toImage();
        // Rows without an expected sheet are covered here too, as the background is looked up by
        // channel and compared with the painted one.
        const QColor background(ChannelBadge::channel_for(channel).background);
        // Half the width keeps clear of the rounded corners, and row 2 lies within the 4px padding
        // above the text, so the pixel is pure background.
        QCOMPARE(image.pixelColor(image.width() / 2, 2), background);
    }
};

QTEST_MAIN(ChipsTest)
#include "test_chips.moc"
