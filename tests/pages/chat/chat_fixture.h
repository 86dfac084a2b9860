#pragma once

// A ChatPage against the scripted server (or in demo mode), shown offscreen
// with the application's font and style sheet, and message records to feed it.

#include "app/api/mobile_api_client.h"
#include "app/models/message_model.h"
#include "app/pages/chat/chat_page.h"
#include "app/state/app_state.h"
#include "app/widgets/messages/message_view.h"
#include "support/isolation.h"
#include "support/page_look.h"
#include "support/scripted_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <memory>

inline QJsonObject message(qint64 id, const QString& sender, const QString& body,
                           const QString& created_at = QStringLiteral("2025-05-15 09:10:00")) {
    QJsonObject m{{"id", id}, {"sender", sender}, {"body", body}, {"created_at", created_at}};
    return m;
}

inline QByteArray json_bytes(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A messages or history reply with messages of the given ids.
inline QJsonObject messages_reply(const QList<qint64>& ids, bool has_more = false) {
    QJsonArray list;
    for (qint64 id : ids) {
        list.append(message(id, id % 2 ? QStringLiteral("visitor") : QStringLiteral("operator"),
                            QStringLiteral("message %1").arg(id)));
    }
    return QJsonObject{{"ok", true}, {"messages", list}, {"has_more", has_more}};
}

struct ChatFixture {
    IsolatedEnvironment env;
    ScriptedServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    AppState state;
    std::unique_ptr<ChatPage> page;

    explicit ChatFixture(bool demo = false, int poll_ms = 600000) {
        use_application_look();
        config.api_base_url = server.api_url();
        config.site_base_url = server.origin() + QStringLiteral("/");
        config.request_timeout_seconds = 5;
        config.demo_mode = demo;
        config.message_poll_ms = poll_ms;
        api = std::make_unique<MobileApiClient>(config, QStringLiteral("session-token"));
        server.script(
            QStringLiteral("members"),
            ScriptedReply::json(R"({"ok":true,"members":[{"id":4,"name":"Nima Rostami"}]})"));
        server.script(QStringLiteral("canned"), ScriptedReply::json(R"({"ok":true,"canned":[]})"));
        page = std::make_unique<ChatPage>(*api, state);
        page->resize(1100, 800);
        page->show();
    }

    MessageView* timeline() const { return page->findChild<MessageView*>("timeline"); }
    MessageModel* model() const { return timeline()->model(); }
    int rows() const { return model()->rowCount(); }

    void script_messages(const QJsonObject& reply, int delay_ms = 0) {
        ScriptedReply r = ScriptedReply::json(json_bytes(reply));
        r.delay_ms = delay_ms;
        server.script(QStringLiteral("messages"), r);
    }

    // Opens a conversation and waits for its first load.
    void open(const QJsonObject& conversation = {{"id", 7}, {"visitor_name", "Sara"}}) {
        page->open_conversation(conversation);
        QTRY_VERIFY(!page->loading_messages());
    }
};
