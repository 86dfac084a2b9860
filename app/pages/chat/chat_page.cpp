#include "app/pages/chat/chat_page.h"

#include "app/api/mobile_api_client.h"
#include "app/pages/placeholder_layout.h"
#include "app/readers/json_values.h"
#include "app/workers.h"

ChatPage::ChatPage(MobileApiClient& api, AppState& state, QWidget* parent)
    : QWidget(parent)
    , api_(api)
    , state_(state) {
    add_placeholder_title(this, QStringLiteral("گفتگوها"));
}

void ChatPage::open_conversation(const QJsonObject& conversation) {
    conversation_ = conversation;
    conversation_id_ = safe_int(conversation.value(QStringLiteral("id")));
}

void ChatPage::poll() {
    if (api_.config().demo_mode || conversation_id_ == 0 || polling_) {
        return;
    }
    polling_ = true;
    MobileApiClient* api = &api_;
    const qint64 id = conversation_id_;
    run_in_thread(
        this, [api, id] { return api->messages(id, 0); }, nullptr,
        [this](std::exception_ptr error) {
            report_page_failure(QStringLiteral("Chat"), error,
                                [this](const QString& text) { Q_EMIT auth_failed(text); });
        },
        [this] { polling_ = false; });
}
