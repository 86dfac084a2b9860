#pragma once

#include "app/utils/plain_text.h"
#include "app/widgets/common/plain_text_label.h"

// A small rounded count or status label; `variant` picks its colours
// ("red", "blue", "gray", "green", "amber", "softBlue").
class Badge : public PlainTextLabel {
    Q_OBJECT
public:
    explicit Badge(const DisplayValue& text, const QString& variant = QStringLiteral("blue"),
                   QWidget* parent = nullptr);
};
