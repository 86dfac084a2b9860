/*
 * Judges the direction of a text by its characters and turns a widget and its alignment to match.
 * One character of the range below, anywhere in the text, is enough, so a Latin sentence quoting
 * one Hebrew word counts as right-to-left. The direction comes from the text passed in, not from
 * what the widget holds, and nothing here watches for later edits, so callers apply it again when
 * the text changes.
 */
#include "app/utils/text_direction.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

namespace {

const QRegularExpression& rtl_characters() {
    // Compiled on the first call and shared afterwards, so checking many texts does not build the
    // pattern again.
    static const QRegularExpression pattern(
        QStringLiteral("[\\x{0590}-\\x{08FF}\\x{FB1D}-\\x{FDFF}\\x{FE70}-\\x{FEFF}]"));
    return pattern;
}

void set_document_direction(QTextDocument* document, Qt::LayoutDirection direction,
                            Qt::Alignment alignment) {
    // This is a copy, so the document changes once it is set back below; its other settings are
    // kept.
    QTextOption option = document->defaultTextOption();
    option.setTextDirection(direction);
    option.setAlignment(alignment);
    document->setDefaultTextOption(option);
}

} // namespace

bool contains_rtl(const QString& text) {
    return !text.isEmpty() && text.contains(rtl_characters());
}

void apply_text_direction(QWidget* widget, const QString& text) {
    if (widget == nullptr) {
        return;
    }
    const bool rtl = contains_rtl(text);
    const Qt::LayoutDirection direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
    // Absolute: Qt would otherwise mirror a logical Right back to the left
    // edge for right-to-left text, and Persian would start at the wrong side.
    const Qt::Alignment side = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    widget->setLayoutDirection(direction);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // setAlignment replaces the vertical flag too, so the centring has to be named again.
        label->setAlignment(side | Qt::AlignVCenter);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        line->setAlignment(side);
    } else if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
        set_document_direction(edit->document(), direction, side);
        edit->viewport()->update();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        set_document_direction(plain->document(), direction, side);
        plain->viewport()->update();
    }
}
