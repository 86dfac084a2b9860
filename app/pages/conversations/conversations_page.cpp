#include "app/pages/conversations/conversations_page.h"

#include "app/api/mobile_api_client.h"
#include "app/pages/placeholder_layout.h"

ConversationsPage::ConversationsPage(MobileApiClient& api, AppState& state, QWidget* parent)
    : QWidget(parent)
    , api_(api)
    , state_(state)
    , load_(this, FailureRoute{QStringLiteral("Conversations"),
                               [this](const QString& text) { Q_EMIT auth_failed(text); },
                               {}}) {
    add_placeholder_title(this, QStringLiteral("گفتگوها"));
}

void ConversationsPage::refresh() {
    if (api_.config().demo_mode) {
        return;
    }
    MobileApiClient* api = &api_;
    load_.start(
        [api] {
            return api->conversations(QStringLiteral("all"), QStringLiteral("all"),
                                      QStringLiteral("all"), std::nullopt, std::nullopt, 1, 50);
        },
        [](const QJsonObject&) {});
}
