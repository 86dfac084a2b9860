/*
 * A fixed-size, centred plain-text label whose variant is stored as the "badge" property for style
 * sheet selectors to match.
 */
#include "app/widgets/common/badge.h"

Badge::Badge(const DisplayValue& text, const QString& variant, QWidget* parent)
    : PlainTextLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(safe_plain_text(text));
    setAlignment(Qt::AlignCenter);
    setProperty("badge", variant);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
