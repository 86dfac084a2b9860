#include "app/widgets/common/action_button.h"

#include "app/styles/icon_fonts.h"
#include "app/widgets/common/glyphs.h"

#include <QApplication>

ActionButton::ActionButton(const QString& text, const std::optional<QString>& icon_key,
                           const QString& variant, QWidget* parent)
    : QPushButton(parent) {
    if (icon_key) {
        setText(GLYPHS.value(*icon_key) + QStringLiteral("  ") + text);
        // Letters from the application font, the glyph from the icon fonts.
        QString family = QApplication::font().family();
        family.remove(u'\'');
        QStringList families{u'\'' + family + u'\''};
        for (const QString& icon_family : icon_font_families()) {
            if (icon_family != QStringLiteral("Segoe UI Symbol")) {
                families << u'\'' + icon_family + u'\'';
            }
        }
        setStyleSheet(QStringLiteral("QPushButton { font-family: %1; }").arg(families.join(u',')));
    } else {
        setText(text);
    }
    setProperty("variant", variant);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}
