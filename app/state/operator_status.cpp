/*
 * Sends a status change to the server and, when the reply arrives, puts the result in the session
 * and then in the settings store. resume() goes the other way: it reads the store and asks the
 * server only when the session differs. Only "online" and "offline" are written to the store or
 * accepted from it.
 */
#include "app/state/operator_status.h"

#include "app/api/mobile_api_client.h"
#include "app/readers/json_values.h"
#include "app/state/app_state.h"

#include <QSettings>

namespace {

const QString ONLINE = QStringLiteral("online");
const QString OFFLINE = QStringLiteral("offline");

std::optional<QString> key(const AppState& state) {
    const std::optional<QString> scope = state.scope_key();
    return scope ? std::optional<QString>(QStringLiteral("operator/status/") + *scope)
                 : std::nullopt;
}

} // namespace

OperatorStatus::OperatorStatus(MobileApiClient& api, AppState& state, QObject* parent)
    : QObject(parent)
    , api_(api)
    , state_(state)
    , request_(this, FailureRoute{QStringLiteral("Status"),
                                  [this](const QString& message) { Q_EMIT auth_failed(message); },
                                  [this](const QString& text) { Q_EMIT failed(text); }}) {}

bool OperatorStatus::set_status(const QString& status) {
    MobileApiClient* api = &api_;
    // Kept for the operator who asked, whoever is signed in when the reply comes.
    const bool started = request_.start([api, status] { return api->set_status(status); },
                                        [this, status, at = key(state_)](const QJsonObject& reply) {
                                            const QString applied = text_or(
                                                reply.value(QStringLiteral("status")), status);
                                            state_.set_status(applied);
                                            remember(at, applied);
                                        },
                                        {.finished = [this] { Q_EMIT busy_changed(false); }});
    // A refused start emits nothing: the change already running has announced itself, and its
    // finished handler will report the end.
    if (started) {
        Q_EMIT busy_changed(true);
    }
    return started;
}

std::optional<QString> OperatorStatus::remembered() const {
    const std::optional<QString> at = key(state_);
    if (!at) {
        return std::nullopt;
    }
    const QString status = QSettings().value(*at).toString().trimmed().toLower();
    return status == ONLINE || status == OFFLINE ? std::optional<QString>(status) : std::nullopt;
}

void OperatorStatus::remember(const std::optional<QString>& at, const QString& status) {
    // " Online" is kept as "online"; a status such as "away" leaves the earlier stored one in
    // place.
    const QString normal = status.trimmed().toLower();
    if (at && (normal == ONLINE || normal == OFFLINE)) {
        QSettings().setValue(*at, normal);
    }
}

void OperatorStatus::remember_current() {
    remember(key(state_), state_.user().status);
}

bool OperatorStatus::resume() {
    const std::optional<QString> status = remembered();
    // The remembered status is already trimmed and in lower case, so the session's is brought to
    // the same form; "Online" against "online" sends no request.
    if (!status || *status == state_.user().status.trimmed().toLower()) {
        return false;
    }
    // This too gives false when another change is still running.
    return set_status(*status);
}
