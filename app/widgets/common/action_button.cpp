/*
 * Builds the button's text as glyph, two spaces and label, records the variant and the use of
 * glyphs as dynamic properties, and paints through the current style with the widget's own layout
 * direction.
 */
#include "app/widgets/common/action_button.h"

#include "app/widgets/common/accessible_controls.h"
#include "app/widgets/common/glyphs.h"

#include <QStyleOptionButton>
#include <QStylePainter>

ActionButton::ActionButton(const QString& text, const std::optional<QString>& icon_key,
                           const QString& variant, QWidget* parent)
    : QPushButton(parent) {
    install_accessible_controls();
    if (icon_key) {
        setText(GLYPHS.value(*icon_key) + QStringLiteral("  ") + text);
        // Letters from the application font, the glyph from the icon fonts.
        setProperty("glyphs", true);
    } else {
        setText(text);
    }
    setProperty("variant", variant);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ActionButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setLayoutDirection(layoutDirection());
    QStyleOptionButton option;
    // Copies the button's present text, icon and pressed, focus and enabled state; without it the
    // style would draw an empty button.
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButton, option);
}
