/*
 * Drives the AI panel: opens and hides it, fetches the summary and suggested reply, and puts a
 * result or a fixed message in each place. load() is the one path to the server, reached from
 * toggle() and from conversation_opened(). A fetched value goes to show_summary or
 * show_suggestion, while a failed request ends in the handler given to its PageRequest. The two
 * requests share no result, so one can fail while the other fills in.
 */
#include "app/pages/chat/ai_assistant.h"

#include "app/api/mobile_api_client.h"
#include "app/pages/chat/ai_assistant_panel.h"
#include "app/readers/json_values.h"

#include <QJsonObject>

namespace {

const QString DEMO_SUMMARY = QStringLiteral("خلاصه گفتگو در حالت آزمایشی غیرفعال است.");
const QString DEMO_SUGGESTION = QStringLiteral("پاسخ پیشنهادی در حالت آزمایشی غیرفعال است.");
const QString SUMMARY_INVALID = QStringLiteral("خلاصه معتبری دریافت نشد.");
const QString SUMMARY_EMPTY =
    QStringLiteral("خلاصه‌ای برای این گفتگو ایجاد نشد.");
const QString SUMMARY_FAILED = QStringLiteral("دریافت خلاصه ناموفق بود.");
const QString SUGGESTION_INVALID = QStringLiteral("پاسخ معتبری دریافت نشد.");
const QString SUGGESTION_EMPTY = QStringLiteral("پاسخی برای این گفتگو پیشنهاد نشد.");
const QString SUGGESTION_FAILED = QStringLiteral("دریافت پاسخ پیشنهادی ناموفق بود.");

// The reply as a value, undefined when the server answered with success but
// not with a JSON object (the client reports that as an error without a
// reply; the panel tells it apart from a failed request).
template <typename Call> QJsonValue reply_value(Call call) {
    try {
        return call();
    } catch (const ApiError& e) {
        // Status 200 with no code and an empty payload becomes undefined, which the show methods
        // report as an invalid reply. Status 500, or an error without any status, is thrown on as
        // a failed request.
        const bool success_status = e.status() && *e.status() < 400;
        if (success_status && !e.code() && e.payload().isEmpty()) {
            return QJsonValue(QJsonValue::Undefined);
        }
        throw;
    }
}

// Trimming makes a reply of only spaces count as empty.
QString reply_text(const QJsonValue& value) {
    return value_text(value).trimmed();
}

} // namespace

// The API client and panel are held by reference and must outlive this object. Both requests get
// their own copy of `auth_failed`; their failure handlers ignore the server's message and show a
// fixed text.
AIAssistant::AIAssistant(MobileApiClient& api, AIAssistantPanel& panel, QObject* page,
                         std::function<void(const QString&)> auth_failed,
                         std::function<qint64()> conversation_id)
    : QObject(page)
    , api_(api)
    , panel_(panel)
    , conversation_id_(std::move(conversation_id))
    , summary_request_(page,
                       FailureRoute{QStringLiteral("Chat"), auth_failed,
                                    [this](const QString&) { panel_.set_summary(SUMMARY_FAILED); }})
    , suggestion_request_(page,
                          FailureRoute{QStringLiteral("Chat"), auth_failed, [this](const QString&) {
                                           panel_.set_suggestion(SUGGESTION_FAILED);
                                       }}) {}

// Hiding leaves the requests alone, so a reply that lands later can still fill the hidden panel.
// Opening announces the panel before load() starts.
void AIAssistant::toggle() {
    if (panel_.is_open()) {
        panel_.hide();
        Q_EMIT shown_changed(false);
        return;
    }
    panel_.show();
    Q_EMIT shown_changed(true);
    load();
}

bool AIAssistant::is_open() const {
    return panel_.is_open();
}

void AIAssistant::conversation_opened() {
    if (panel_.is_open()) {
        load();
    }
}

// With no conversation (id 0) the panel keeps the texts it has. Demo mode fills in fixed texts and
// sends no request.
void AIAssistant::load() {
    const qint64 id = conversation_id_();
    if (id == 0) {
        return;
    }
    if (api_.config().demo_mode) {
        panel_.set_summary(DEMO_SUMMARY);
        panel_.set_suggestion(DEMO_SUGGESTION);
        return;
    }
    panel_.set_loading();
    MobileApiClient* api = &api_;
    // The id is fixed when loading starts. If 7 was asked for and 9 is open by the time of the
    // check, this gives false and the reply for 7 does not belong on the panel.
    auto current = [this, id] { return conversation_id_() == id; };
    // The fetching call captures the client and id by value and does not touch this object; only
    // the reply handler does.
    summary_request_.restart(
        [api, id] { return reply_value([api, id] { return api->ai_summarize(id); }); },
        [this](const QJsonValue& reply) { show_summary(reply); }, {.still_current = current});
    suggestion_request_.restart(
        [api, id] { return reply_value([api, id] { return api->ai_suggest(id); }); },
        [this](const QJsonValue& reply) { show_suggestion(reply); }, {.still_current = current});
}

void AIAssistant::show_summary(const QJsonValue& reply) {
    if (!reply.isObject()) {
        panel_.set_summary(SUMMARY_INVALID);
        return;
    }
    const QJsonObject object = reply.toObject();
    QString text = reply_text(object.value(QStringLiteral("summary")));
    // The summary may come under either key, with `summary` preferred; the suggestion is read from
    // `text` alone.
    if (text.isEmpty()) {
        text = reply_text(object.value(QStringLiteral("text")));
    }
    if (text.isEmpty()) {
        panel_.set_summary(SUMMARY_EMPTY);
    } else {
        panel_.set_summary(text);
    }
}

void AIAssistant::show_suggestion(const QJsonValue& reply) {
    if (!reply.isObject()) {
        panel_.set_suggestion(SUGGESTION_INVALID);
        return;
    }
    const QString text = reply_text(reply.toObject().value(QStringLiteral("text")));
    // An object without usable text is told apart from a reply that is no object at all: the first
    // reads as empty, the second as invalid.
    if (text.isEmpty()) {
        panel_.set_suggestion(SUGGESTION_EMPTY);
    } else {
        panel_.set_suggestion(text);
    }
}
