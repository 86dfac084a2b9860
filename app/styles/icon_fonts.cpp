/*
 * Builds the font lists for icons and emoji, as string lists, fonts or style sheet text, and
 * registers the committed icon font. The lists follow the order of the header's arrays, which is
 * the order of fallback.
 */
#include "app/styles/icon_fonts.h"

#include "app/config.h"
#include "app/utils/diag.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

QStringList icon_font_families() {
    QStringList families;
    for (const char* family : ICON_FONT_FAMILIES) {
        families << QString::fromLatin1(family);
    }
    return families;
}

QStringList emoji_font_families() {
    QStringList families;
    for (const char* family : EMOJI_FONT_FAMILIES) {
        families << QString::fromLatin1(family);
    }
    return families;
}

// A font without a family list is seeded with its single family, so letters still come from it
// first. Families already present are skipped, so a second call adds nothing.
QFont with_emoji_fallback(QFont font) {
    QStringList families = font.families();
    if (families.isEmpty()) {
        families << font.family();
    }
    for (const QString& family : emoji_font_families()) {
        if (!families.contains(family)) {
            families << family;
        }
    }
    font.setFamilies(families);
    return font;
}

QString icon_font_family_css(QChar quote) {
    QStringList quoted;
    for (const QString& family : icon_font_families()) {
        quoted << quote + family + quote;
    }
    return quoted.join(QStringLiteral(", "));
}

QString glyph_font_family_css() {
    QStringList families;
    for (const QString& icon_family : icon_font_families()) {
        // A symbol font of letters: it would draw the text, not the glyph.
        if (icon_family != QStringLiteral("Segoe UI Symbol")) {
            families << u'\'' + icon_family + u'\'';
        }
    }
    return families.join(u',');
}

QFont icon_font(int pixel_size) {
    QFont font;
    font.setFamilies(icon_font_families());
    font.setPixelSize(pixel_size);
    return font;
}

// Segoe UI Symbol alone does not count. The answer is kept in a static, so fonts added later do
// not change it.
bool segoe_icon_font_installed() {
    static const bool installed = [] {
        const QStringList families = QFontDatabase::families();
        return families.contains(QStringLiteral("Segoe Fluent Icons")) ||
               families.contains(QStringLiteral("Segoe MDL2 Assets"));
    }();
    return installed;
}

bool load_icon_fonts() {
    // -2 means not tried yet, -1 failed, and 0 or more is the font's id. A failure is kept too:
    // later calls return false without another try or another diagnostic line.
    static int loaded = -2;
    if (loaded != -2) {
        return loaded >= 0;
    }
    const QString path = QDir(project_root()).filePath(QString::fromLatin1(FREE_ICON_FONT_FILE));
    if (!QFileInfo::exists(path)) {
        print_line(QStringLiteral("Icon font file was not found: ") + path);
        loaded = -1;
        return false;
    }
    loaded = QFontDatabase::addApplicationFont(path);
    if (loaded < 0) {
        print_line(QStringLiteral("Qt could not load the icon font: ") + path);
        return false;
    }
    return true;
}
