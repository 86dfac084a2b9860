/*
 * Puts the caption above the figure in the card's content layout; both are set once, here.
 */
#include "app/widgets/common/stat_card.h"

#include "app/widgets/common/label.h"

StatCard::StatCard(const QString& title, const DisplayValue& value, QWidget* parent)
    : Card(16, 6, false, parent) {
    content_layout()->addWidget(label(title, QStringLiteral("muted")));
    content_layout()->addWidget(label(value, QStringLiteral("kpiValue")));
}
