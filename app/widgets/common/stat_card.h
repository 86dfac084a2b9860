#pragma once

#include "app/utils/plain_text.h"
#include "app/widgets/common/card.h"

// A card with a caption above one large figure.
class StatCard : public Card {
    Q_OBJECT
public:
    StatCard(const QString& title, const DisplayValue& value, QWidget* parent = nullptr);
};
