#include "app/pages/dashboard/dashboard_page.h"

#include "app/pages/placeholder_layout.h"

DashboardPage::DashboardPage(MobileApiClient& api, AppState& state, QWidget* parent)
    : QWidget(parent)
    , api_(api)
    , state_(state) {
    add_placeholder_title(this, QStringLiteral("داشبورد"));
}

void DashboardPage::refresh() {}
