#pragma once

// One key figure of the dashboard: a title, the figure and a trend chip
// whose colours say whether the trend is good news; no chip without a trend.

#include "app/utils/plain_text.h"
#include "app/widgets/common/card.h"

#include <QString>

class QLabel;

class KpiCard : public Card {
    Q_OBJECT
public:
    KpiCard(const QString& title, const DisplayValue& value, const QString& trend, bool positive,
            QWidget* parent = nullptr);

    // The trend stays as built.
    void set_value(const DisplayValue& value);

private:
    QLabel* value_label_;
};
