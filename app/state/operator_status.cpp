#include "app/state/operator_status.h"

#include "app/api/mobile_api_client.h"
#include "app/readers/json_values.h"
#include "app/state/app_state.h"

OperatorStatus::OperatorStatus(MobileApiClient& api, AppState& state, QObject* parent)
    : QObject(parent)
    , api_(api)
    , state_(state)
    , request_(this, FailureRoute{QStringLiteral("Status"),
                                  [this](const QString& message) { Q_EMIT auth_failed(message); },
                                  [this](const QString& text) { Q_EMIT failed(text); }}) {}

bool OperatorStatus::set_status(const QString& status) {
    if (api_.config().demo_mode) {
        state_.set_status(status);
        return true;
    }
    MobileApiClient* api = &api_;
    const bool started = request_.start(
        [api, status] { return api->set_status(status); },
        [this, status](const QJsonObject& reply) {
            state_.set_status(text_or(reply.value(QStringLiteral("status")), status));
        },
        {.finished = [this] { Q_EMIT busy_changed(false); }});
    if (started) {
        Q_EMIT busy_changed(true);
    }
    return started;
}
