/*
 * Fills the AI panel with a summary and a suggested reply for the open conversation. Showing the
 * panel, or opening another conversation while it is shown, calls load(), which puts up waiting
 * texts and starts two separate requests. Each request ends in its own show function or its own
 * failure text, so one can fail without touching the other.
 */
#include "app/pages/chat/ai_assistant.h"

#include "app/conversation/open_conversation.h"
#include "app/pages/chat/ai_assistant_panel.h"
#include "app/readers/json_values.h"

#include <QJsonObject>

namespace {

const QString SUMMARY_INVALID = QStringLiteral("خلاصه معتبری دریافت نشد.");
const QString SUMMARY_EMPTY =
    QStringLiteral("خلاصه‌ای برای این گفتگو ایجاد نشد.");
const QString SUMMARY_FAILED = QStringLiteral("دریافت خلاصه ناموفق بود.");
const QString SUGGESTION_INVALID = QStringLiteral("پاسخ معتبری دریافت نشد.");
const QString SUGGESTION_EMPTY = QStringLiteral("پاسخی برای این گفتگو پیشنهاد نشد.");
const QString SUGGESTION_FAILED = QStringLiteral("دریافت پاسخ پیشنهادی ناموفق بود.");

// Trimming makes a reply of nothing but whitespace count as empty, so it gets the fallback text.
QString reply_text(const QJsonValue& value) {
    return value_text(value).trimmed();
}

} // namespace

AIAssistant::AIAssistant(OpenConversation& conversation, AIAssistantPanel& panel, QObject* parent)
    : QObject(parent)
    , conversation_(conversation)
    , panel_(panel)
    , summary_request_(
          this, conversation.route(QStringLiteral("Chat"),
                                   [this](const QString&) { panel_.set_summary(SUMMARY_FAILED); }))
    , suggestion_request_(this, conversation.route(QStringLiteral("Chat"), [this](const QString&) {
        panel_.set_suggestion(SUGGESTION_FAILED);
    })) {
    // Another conversation: fresh texts when the panel is shown.
    connect(&conversation, &OpenConversation::opened, this, [this] {
        if (panel_.is_open()) {
            load();
        }
    });
}

void AIAssistant::toggle() {
    if (panel_.is_open()) {
        panel_.hide();
        // Emitted after the panel has changed, so a listener that asks is_open() gets the same
        // answer as the signal carries.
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

void AIAssistant::load() {
    if (conversation_.id() == 0) {
        return;
    }
    // Waiting texts replace the old ones before the requests start, so the previous conversation's
    // texts don't stand beside the new one.
    panel_.set_loading();
    conversation_.ask_summary(summary_request_,
                              [this](const QJsonValue& reply) { show_summary(reply); });
    conversation_.ask_suggestion(suggestion_request_,
                                 [this](const QJsonValue& reply) { show_suggestion(reply); });
}

void AIAssistant::show_summary(const QJsonValue& reply) {
    if (!reply.isObject()) {
        panel_.set_summary(SUMMARY_INVALID);
        return;
    }
    const QJsonObject object = reply.toObject();
    QString text = reply_text(object.value(QStringLiteral("summary")));
    // The summary is looked for under "summary" first, then under "text"; only when both are empty
    // is the panel told that there is none.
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
    if (text.isEmpty()) {
        panel_.set_suggestion(SUGGESTION_EMPTY);
    } else {
        // Only real reply text is offered, which brings up the use button; the invalid and empty
        // cases go through set_suggestion(), which hides it.
        panel_.offer_suggestion(text);
    }
}
