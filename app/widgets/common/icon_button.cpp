#include "app/widgets/common/icon_button.h"

#include "app/widgets/common/glyphs.h"

IconButton::IconButton(const QString& icon_key, const QString& tooltip, bool danger,
                       QWidget* parent)
    : QToolButton(parent) {
    setText(GLYPHS.value(icon_key, icon_key));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setProperty("iconButton", true);
    if (danger) {
        setProperty("danger", true);
    }
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}
