#include "app/pages/dashboard/kpi_card.h"

#include "app/pages/dashboard/dashboard_labels.h"

#include <QHBoxLayout>
#include <QLabel>

KpiCard::KpiCard(const QString& title, const DisplayValue& value, const QString& trend,
                 bool positive, QWidget* parent)
    : Card(16, 7, false, parent) {
    content_layout()->addWidget(rtl_label(title, QStringLiteral("muted")));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    value_label_ = ltr_label(value, QStringLiteral("kpiValue"));
    value_label_->setObjectName(QStringLiteral("value_label"));
    auto* trend_label =
        ltr_label(trend, positive ? QStringLiteral("success") : QStringLiteral("danger"));
    trend_label->setObjectName(QStringLiteral("trend_label"));
    trend_label->setAlignment(Qt::AlignCenter);
    trend_label->setProperty("trend", positive ? QStringLiteral("up") : QStringLiteral("down"));
    row->addWidget(value_label_);
    row->addStretch();
    row->addWidget(trend_label);
    // No trend, no chip: an empty coloured pill would say nothing.
    trend_label->setVisible(!trend.isEmpty());
    content_layout()->addLayout(row);
}

void KpiCard::set_value(const DisplayValue& value) {
    set_label_text(value_label_, value);
}
