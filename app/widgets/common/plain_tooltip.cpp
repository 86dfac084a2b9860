#include "app/widgets/common/plain_tooltip.h"

#include "app/utils/plain_text.h"
#include "app/utils/text_direction.h"

#include <QWidget>

QString plain_tooltip(const QString& text) {
    const QString shown = display_text(text);
    if (shown.isEmpty()) {
        return shown;
    }
    // Escaped inside a paragraph: Qt then takes it as rich text and shows the
    // escaped characters literally. Blanks and line breaks stay as they are,
    // and a Persian text starts at the right like every other text.
    QString html = shown.toHtmlEscaped();
    html.replace(u'\n', QStringLiteral("<br/>"));
    return QStringLiteral("<p style='white-space:pre-wrap'%1>%2</p>")
        .arg(contains_rtl(shown) ? QStringLiteral(" dir='rtl'") : QString(), html);
}

void set_plain_tooltip(QWidget* widget, const QString& text) {
    if (widget != nullptr) {
        widget->setToolTip(plain_tooltip(text));
    }
}
