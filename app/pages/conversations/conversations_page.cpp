#include "app/pages/conversations/conversations_page.h"

#include "app/api/mobile_api_client.h"
#include "app/pages/placeholder_layout.h"
#include "app/workers.h"

ConversationsPage::ConversationsPage(MobileApiClient& api, AppState& state, QWidget* parent)
    : QWidget(parent)
    , api_(api)
    , state_(state) {
    add_placeholder_title(this, QStringLiteral("گفتگوها"));
}

void ConversationsPage::refresh() {
    if (api_.config().demo_mode || loading_) {
        return;
    }
    loading_ = true;
    MobileApiClient* api = &api_;
    run_in_thread(
        this,
        [api] {
            return api->conversations(QStringLiteral("all"), QStringLiteral("all"),
                                      QStringLiteral("all"), std::nullopt, std::nullopt, 1, 50);
        },
        nullptr,
        [this](std::exception_ptr error) {
            report_page_failure(QStringLiteral("Conversations"), error,
                                [this](const QString& text) { Q_EMIT auth_failed(text); });
        },
        [this] { loading_ = false; });
}
