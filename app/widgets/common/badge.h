#pragma once

#include "app/utils/plain_text.h"

#include <QLabel>

// A small rounded count or status label; `variant` picks its colours
// ("red", "blue", "gray", "green", "amber", "softBlue").
class Badge : public QLabel {
    Q_OBJECT
public:
    explicit Badge(const DisplayValue& text, const QString& variant = QStringLiteral("blue"),
                   QWidget* parent = nullptr);
};
