#pragma once

// A ChatPage against the scripted server (or in demo mode), shown offscreen
// with the application's font and style sheet, and message records to feed it.

#include "app/api/mobile_api_client.h"
#include "app/conversation/open_conversation.h"
#include "app/models/message_model.h"
#include "app/pages/chat/chat_page.h"
#include "app/pages/chat/composer_text_edit.h"
#include "app/pages/chat/message_composer.h"
#include "app/widgets/messages/message_view.h"
#include "support/dev_server.h"
#include "support/isolation.h"
#include "support/model_check.h"
#include "support/page_look.h"
#include "support/scripted_server.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrl>
#include <functional>
#include <httplib.h>
#include <memory>

// Unless a time is passed, records share one created_at and differ by id, sender and body alone.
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
        // Odd ids come from the visitor and even ones from the operator: ids 1 and 2 give "message
        // 1" by the visitor and "message 2" by the operator.
        list.append(message(id, id % 2 ? QStringLiteral("visitor") : QStringLiteral("operator"),
                            QStringLiteral("message %1").arg(id)));
    }
    return QJsonObject{{"ok", true}, {"messages", list}, {"has_more", has_more}};
}

inline MessageComposer* composer(const ChatPage& page) {
    return page.findChild<MessageComposer*>();
}

// Types a text into the page's composer and presses Ctrl+Return.
inline void type_and_send(ChatPage& page, const QString& text) {
    composer(page)->set_text(text);
    QTest::keyClick(composer(page)->findChild<ComposerTextEdit*>("messageInput"), Qt::Key_Return,
                    Qt::ControlModifier);
}

struct ChatFixture {
    IsolatedEnvironment env;
    ScriptedServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    std::unique_ptr<OpenConversation> conversation;
    std::unique_ptr<ChatPage> page;

    explicit ChatFixture(bool demo = false, int poll_ms = 600000, int timeout_seconds = 5) {
        use_application_look();
        config.api_base_url = server.api_url();
        config.site_base_url = server.origin() + QStringLiteral("/");
        config.request_timeout_seconds = timeout_seconds;
        config.demo_mode = demo;
        config.message_poll_ms = poll_ms;
        api = std::make_unique<MobileApiClient>(config, QStringLiteral("session-token"));
        server.script(
            QStringLiteral("members"),
            ScriptedReply::json(R"({"ok":true,"members":[{"id":4,"name":"Nima Rostami"}]})"));
        server.script(QStringLiteral("canned"), ScriptedReply::json(R"({"ok":true,"canned":[]})"));
        conversation = std::make_unique<OpenConversation>(*api);
        page = std::make_unique<ChatPage>(*conversation);
        check_models(page.get());
        page->resize(1100, 800);
        page->show();
    }

    MessageView* timeline() const { return page->findChild<MessageView*>("timeline"); }
    MessageModel* model() const { return timeline()->model(); }
    int rows() const { return model()->rowCount(); }
    MessageComposer* composer() const { return ::composer(*page); }

    // May be called again in the middle of a test to change what the next load or poll receives;
    // delay_ms holds the reply back so that loading states can be observed.
    void script_messages(const QJsonObject& reply, int delay_ms = 0) {
        ScriptedReply r = ScriptedReply::json(json_bytes(reply));
        r.delay_ms = delay_ms;
        server.script(QStringLiteral("messages"), r);
    }

    // Opens a conversation and waits for its first load.
    void open(const QJsonObject& record = {{"id", 7}, {"visitor_name", "Sara"}}) {
        conversation->open(record);
        QTRY_VERIFY(!conversation->loading_messages());
    }

    // Polls once the last ask has ended: a reply's messages are shown a step
    // before its request ends, and a poll while one runs is dropped.
    void poll() {
        QTRY_VERIFY(!conversation->loading_messages());
        page->poll();
    }
};

// A file of `size` bytes in the fixture's own folder.
inline QString make_file(ChatFixture& f, const QString& name, qint64 size) {
    const QString path = f.env.path(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray(size, 'x'));
    }
    return path;
}

// A ChatPage against the development server (a child process), signed in
// with its sample account.
struct DevChatFixture {
    IsolatedEnvironment env;
    DevServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    std::unique_ptr<OpenConversation> conversation;
    std::unique_ptr<ChatPage> page;
    // Holds the server's error when it could not be started. The constructor then returns early
    // and api and page stay null, so a test must check this before touching the page.
    QString why_not;

    explicit DevChatFixture(const QStringList& server_args = {}, int timeout_seconds = 10) {
        use_application_look();
        if (!server.start(server_args)) {
            why_not = server.error();
            return;
        }
        config.api_base_url = server.api_url();
        config.site_base_url = server.site_url();
        config.request_timeout_seconds = timeout_seconds;
        config.message_poll_ms = 600000;
        api = std::make_unique<MobileApiClient>(config);
        // The client keeps the session token.
        api->login(DevServer::email(), DevServer::password());
        conversation = std::make_unique<OpenConversation>(*api);
        page = std::make_unique<ChatPage>(*conversation);
        check_models(page.get());
        page->resize(1330, 940);
        page->show();
    }

    MessageView* timeline() const { return page->findChild<MessageView*>("timeline"); }
    MessageModel* model() const { return timeline()->model(); }
    int rows() const { return model()->rowCount(); }
    MessageComposer* composer() const { return ::composer(*page); }

    // The inbox row of a conversation, as the conversations page would hand it over.
    QJsonObject row(const std::function<bool(const QJsonObject&)>& wanted) {
        // Walks the inbox in pages of 50 and stops at the first match or when has_more is false.
        // With pages 1 to 9 at most 450 conversations are searched; no match gives an empty
        // object.
        for (qint64 number = 1; number < 10; ++number) {
            const QJsonObject reply =
                api->conversations("all", "all", "all", std::nullopt, std::nullopt, number, 50);
            for (const QJsonValue& row : reply.value("conversations").toArray()) {
                if (wanted(row.toObject())) {
                    return row.toObject();
                }
            }
            if (!reply.value("has_more").toBool()) {
                break;
            }
        }
        return {};
    }

    void open(const QJsonObject& record) {
        conversation->open(record);
        QTRY_VERIFY_WITH_TIMEOUT(!conversation->loading_messages() && rows() > 0, 10000);
    }

    // POST to the server's control endpoint.
    bool control(const QJsonObject& body) {
        const QUrl site(server.site_url());
        httplib::Client http(site.host().toStdString(), site.port());
        const auto reply =
            http.Post("/__control", json_bytes(body).toStdString(), "application/json");
        // A request that got no answer converts to false, which keeps status from being read on
        // it.
        return reply && reply->status == 200;
    }
};
