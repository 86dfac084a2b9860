/*
 * Turns the text into a `tag` property that a style sheet can select colours by.
 */
#include "app/widgets/common/tag_chip.h"

#include <QStringList>

TagChip::TagChip(const QString& text, QWidget* parent)
    : PlainTextLabel(parent) {
    static const QStringList known{QStringLiteral("New"), QStringLiteral("VIP"),
                                   QStringLiteral("Refund"), QStringLiteral("Finance"),
                                   QStringLiteral("Technical")};
    setTextFormat(Qt::PlainText);
    setText(text);
    // The match is exact, case included: "VIP" keeps its own tag, "vip" becomes "default".
    setProperty("tag", known.contains(text) ? text : QStringLiteral("default"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
