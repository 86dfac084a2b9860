#include "app/pages/chat/chat_page.h"

#include "app/api/mobile_api_client.h"
#include "app/pages/placeholder_layout.h"
#include "app/readers/json_values.h"

ChatPage::ChatPage(MobileApiClient& api, AppState& state, QWidget* parent)
    : QWidget(parent)
    , api_(api)
    , state_(state)
    , messages_request_(this,
                        FailureRoute{QStringLiteral("Chat"),
                                     [this](const QString& text) { Q_EMIT auth_failed(text); },
                                     {}}) {
    add_placeholder_title(this, QStringLiteral("گفتگوها"));
}

void ChatPage::open_conversation(const QJsonObject& conversation) {
    conversation_ = conversation;
    conversation_id_ = safe_int(conversation.value(QStringLiteral("id")));
}

void ChatPage::poll() {
    if (api_.config().demo_mode || conversation_id_ == 0) {
        return;
    }
    MobileApiClient* api = &api_;
    const qint64 id = conversation_id_;
    messages_request_.start([api, id] { return api->messages(id, 0); }, [](const QJsonObject&) {},
                            {.still_current = [this, id] { return conversation_id_ == id; }});
}
