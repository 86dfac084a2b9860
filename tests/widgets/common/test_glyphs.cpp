/*
 * Checks the icon tables behind GLYPHS: one of code points for the Segoe icon fonts, one for the
 * free icon font, and GLYPHS itself, which follows whichever fonts are installed. The tests pin
 * the Segoe values, require the same keys in the three tables, and ask the loaded free font
 * whether it has a character for every entry.
 */
#include "app/styles/icon_fonts.h"
#include "app/widgets/common/glyphs.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>
#include <QTest>

class GlyphsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Has to succeed first, as the free font is looked up by family name below; if this fails, Qt
    // Test skips the other tests.
    void initTestCase() { QVERIFY(load_icon_fonts()); }

    void windows_code_points_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<uint>("code_point");
        const std::pair<const char*, uint> rows[] = {
            {"conversation", 0xE8BD}, {"dashboard", 0xE80F},     {"contacts", 0xE716},
            {"settings", 0xE713},     {"search", 0xE721},        {"bell", 0xEA8F},
            {"back", 0xE72A},         {"more", 0xE712},          {"send", 0xE724},
            {"attach", 0xE723},       {"emoji", 0xE76E},         {"mic", 0xE720},
            {"add", 0xE710},          {"chevron_right", 0xE76C}, {"chevron_down", 0xE70D},
            {"chevron_up", 0xE70E},   {"lock", 0xE72E},          {"mail", 0xE715},
            {"filter", 0xE71C},       {"calendar", 0xE787},      {"close", 0xE711},
            {"assign", 0xE77B},       {"edit", 0xE70F},          {"check", 0xE73E},
            {"play", 0xE768},         {"pause", 0xE769},         {"robot", 0xE99A},
            {"note", 0xE70B},         {"eye", 0xE7B3},           {"eye_off", 0xED1A},
            {"shield", 0xE83D},       {"logout", 0xF3B1},        {"person", 0xE77B},
            {"refresh", 0xE72C},      {"download", 0xE896},      {"copy", 0xE8C8},
            {"warning", 0xE7BA},
        };
        for (const auto& [key, cp] : rows) {
            QTest::newRow(key) << QString::fromLatin1(key) << cp;
        }
    }
    void windows_code_points() {
        QFETCH(QString, key);
        QFETCH(uint, code_point);
        // A missing key yields the default value 0, which matches no row, so this also catches a
        // dropped entry.
        QCOMPARE(uint(segoe_glyph_code_points().value(key)), code_point);
        QVERIFY(GLYPHS.contains(key));
        QVERIFY(free_font_glyph_code_points().contains(key));
    }

    void tables_have_the_same_keys() {
        const QStringList keys = GLYPHS.keys();
        const QSet<QString> key_set(keys.cbegin(), keys.cend());
        // A new glyph has to go into all three tables and raise this count. The 37 rows above need
        // not name it, since the comparisons below cover the keys.
        QCOMPARE(key_set.size(), 38);
        QCOMPARE(key_set, QSet<QString>(segoe_glyph_code_points().keyBegin(),
                                        segoe_glyph_code_points().keyEnd()));
        QCOMPARE(key_set, QSet<QString>(free_font_glyph_code_points().keyBegin(),
                                        free_font_glyph_code_points().keyEnd()));
        // Both names share one picture, as they do in the Segoe rows, where each is 0xE77B.
        QCOMPARE(free_font_glyph_code_points().value(QStringLiteral("assign")),
                 free_font_glyph_code_points().value(QStringLiteral("person")));
        QVERIFY(!GLYPHS.find(QStringLiteral("nope")));
        QCOMPARE(GLYPHS.value(QStringLiteral("nope"), QStringLiteral("fallback")),
                 QStringLiteral("fallback"));
    }

    void free_font_draws_every_glyph() {
        const QRawFont raw = QRawFont::fromFont(QFont(QString::fromLatin1(FREE_ICON_FONT_FAMILY)));
        // Qt silently substitutes another font when a family is missing. Without this check the
        // loop could be questioning the wrong font.
        QCOMPARE(raw.familyName(), QString::fromLatin1(FREE_ICON_FONT_FAMILY));
        for (auto it = free_font_glyph_code_points().cbegin();
             it != free_font_glyph_code_points().cend(); ++it) {
            QVERIFY2(raw.supportsCharacter(it.value()), qPrintable(it.key()));
        }
    }

    void table_follows_installed_fonts() {
        // Worked out here independently of GLYPHS, so the test holds on machines with and without
        // these fonts. Either family is enough.
        const bool segoe =
            QFontDatabase::families().contains(QStringLiteral("Segoe Fluent Icons")) ||
            QFontDatabase::families().contains(QStringLiteral("Segoe MDL2 Assets"));
        QCOMPARE(GLYPHS.windows_code_points(), segoe);
        const auto& expected = segoe ? segoe_glyph_code_points() : free_font_glyph_code_points();
        const char32_t lock = expected.value(QStringLiteral("lock"));
        // QString stores UTF-16, so the code point goes through fromUcs4, which also copes with
        // values above 0xFFFF.
        QCOMPARE(GLYPHS[QStringLiteral("lock")], QString::fromUcs4(&lock, 1));
    }
};

QTEST_MAIN(GlyphsTest)
#include "test_glyphs.moc"
