/*
 * Builds a push button whose optional icon is part of its text, drawn as a font glyph in front of
 * the label.
 */
#include "app/widgets/common/action_button.h"

#include "app/styles/icon_fonts.h"
#include "app/widgets/common/glyphs.h"

ActionButton::ActionButton(const QString& text, const std::optional<QString>& icon_key,
                           const QString& variant, QWidget* parent)
    : QPushButton(parent) {
    if (icon_key) {
        setText(GLYPHS.value(*icon_key) + QStringLiteral("  ") + text);
        // Letters from the application font, the glyph from the icon fonts.
        setStyleSheet(QStringLiteral("QPushButton { font-family: %1; }")
                          .arg(text_and_glyph_font_family_css()));
    } else {
        setText(text);
    }
    // Kept as a dynamic property, which style sheet selectors can match; it is set at
    // construction, before the button is first shown.
    setProperty("variant", variant);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}
