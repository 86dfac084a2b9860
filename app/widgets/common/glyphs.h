#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Icon key → one character of the icon fonts. Where a Windows icon font is
// installed the characters are its code points; elsewhere the committed
// Material Icons font's code points for the same meaning. The table is
// chosen on first use (after the application object exists) and then fixed.
class GlyphTable {
public:
    bool contains(const QString& key) const;
    // The glyph as a one-character string, or absent for an unknown key.
    std::optional<QString> find(const QString& key) const;
    QString value(const QString& key, const QString& fallback = QString()) const;
    QString operator[](const QString& key) const { return value(key); }
    QStringList keys() const;
    // True when the Windows code points are in use.
    bool windows_code_points() const;
};

extern const GlyphTable GLYPHS;

// Both tables, for checks that each font holds its glyphs.
const QHash<QString, char32_t>& segoe_glyph_code_points();
const QHash<QString, char32_t>& free_font_glyph_code_points();
