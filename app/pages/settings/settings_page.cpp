#include "app/pages/settings/settings_page.h"

#include "app/pages/placeholder_layout.h"

SettingsPage::SettingsPage(MobileApiClient& api, AppState& state, QWidget* parent)
    : QWidget(parent)
    , api_(api)
    , state_(state) {
    add_placeholder_title(this, QStringLiteral("تنظیمات"));
}
