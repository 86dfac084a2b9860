/*
 * Sets up a tool button whose text is an icon glyph; the tooltip also serves as its accessible
 * name, and dynamic properties mark it for the style sheet.
 */
#include "app/widgets/common/icon_button.h"

#include "app/widgets/common/accessible_controls.h"
#include "app/widgets/common/glyphs.h"
#include "app/widgets/common/plain_tooltip.h"

IconButton::IconButton(const QString& icon_key, const QString& tooltip, bool danger,
                       QWidget* parent)
    : QToolButton(parent) {
    install_accessible_controls();
    // An unknown key is shown as its own text.
    setText(GLYPHS.value(icon_key, icon_key));
    set_plain_tooltip(this, tooltip);
    setAccessibleName(tooltip);
    setProperty("iconButton", true);
    if (danger) {
        setProperty("danger", true);
    }
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}
