// The open conversation against the scripted server, without a view: what
// an opening asks and announces, which results an opening takes, the
// requests a view waits on with its own, uploads and sends, and demo mode's
// stand-ins.

#include "app/api/mobile_api_client.h"
#include "app/background_task.h"
#include "app/conversation/open_conversation.h"
#include "app/data/demo/demo_data.h"
#include "app/models/message_model.h"
#include "app/readers/conversation_record.h"
#include "support/isolation.h"
#include "support/model_check.h"
#include "support/scripted_server.h"
#include "support/stdout_capture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

QByteArray messages_json(const QList<qint64>& ids, bool has_more = false) {
    QJsonArray list;
    for (qint64 id : ids) {
        list.append(QJsonObject{{"id", id}, {"sender", "visitor"}, {"body", "hi"}});
    }
    return QJsonDocument(QJsonObject{{"ok", true}, {"messages", list}, {"has_more", has_more}})
        .toJson(QJsonDocument::Compact);
}

ScriptedReply slow(const QByteArray& body, int delay_ms) {
    ScriptedReply reply = ScriptedReply::json(body);
    reply.delay_ms = delay_ms;
    return reply;
}

struct Fixture {
    IsolatedEnvironment env;
    ScriptedServer server;
    AppConfig config;
    std::unique_ptr<MobileApiClient> api;
    std::unique_ptr<OpenConversation> conversation;
    std::unique_ptr<QObject> view = std::make_unique<QObject>();
    std::unique_ptr<QSignalSpy> failed;
    std::unique_ptr<QSignalSpy> auth;

    explicit Fixture(bool demo = false) {
        config.api_base_url = server.api_url();
        config.request_timeout_seconds = 5;
        config.demo_mode = demo;
        api = std::make_unique<MobileApiClient>(config, QStringLiteral("session-token"));
        server.script("members",
                      ScriptedReply::json(R"({"ok":true,"members":[{"id":4,"name":"Nima"}]})"));
        server.script("canned", ScriptedReply::json(R"({"ok":true,"canned":[]})"));
        conversation = std::make_unique<OpenConversation>(*api);
        check_models(conversation.get());
        failed = std::make_unique<QSignalSpy>(conversation.get(), &OpenConversation::failed);
        auth = std::make_unique<QSignalSpy>(conversation.get(), &OpenConversation::auth_failed);
    }
    ~Fixture() {
        view.reset();
        conversation.reset();
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }

    // Opens and waits until the opening's requests have all been answered.
    void open(const QJsonObject& record) {
        conversation->open(record);
        QTRY_VERIFY(!conversation->loading_messages() && active_task_count() == 0);
    }
    int rows() const { return conversation->messages().rowCount(); }
    int count(const QString& action) const { return int(server.requests_for(action).size()); }
};

} // namespace

class OpenConversationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An opening starts over, announces itself, asks for the messages and
    // the team, and takes the first load.
    void an_opening() {
        Fixture f;
        f.server.script("messages", ScriptedReply::json(messages_json({40, 41}, true)));
        f.open({{"id", 7}, {"visitor_name", "Sara"}});
        QSignalSpy opened(f.conversation.get(), &OpenConversation::opened);
        QSignalSpy loading(f.conversation.get(), &OpenConversation::loading_changed);
        QSignalSpy changed(f.conversation.get(), &OpenConversation::changed);
        QSignalSpy loaded(f.conversation.get(), &OpenConversation::first_loaded);
        f.server.script("messages", ScriptedReply::json(messages_json({90, 91})));
        f.conversation->open({{"id", 8}, {"visitor_name", "Omid"}});
        QCOMPARE(opened.size(), 1);
        QCOMPARE(f.rows(), 0);
        QCOMPARE(f.conversation->last_id(), 0);
        QCOMPARE(f.conversation->first_id(), 0);
        QVERIFY(!f.conversation->has_more());
        QVERIFY(f.conversation->loading_messages());
        QCOMPARE(loading.size(), 1);
        QTRY_VERIFY(!f.conversation->loading_messages());
        QCOMPARE(loading.last().first().toBool(), false);
        QCOMPARE(f.rows(), 2);
        QCOMPARE(f.conversation->last_id(), 91);
        QCOMPARE(f.conversation->first_id(), 90);
        QVERIFY(changed.size() >= 1);
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(f.server.requests_for("messages").back().query_value("conversation_id"), "8");
        QCOMPARE(f.server.requests_for("messages").back().query_value("after"), "0");
        QTRY_COMPARE(f.count("members"), 2);
        QTRY_COMPARE(f.count("canned"), 2);
    }

    // A record whose id cannot be read opens nothing: no request, no
    // announcement, and the conversation open before stays as it was.
    void an_unreadable_id_opens_nothing() {
        Fixture f;
        QVERIFY(!f.conversation->open({{"visitor_name", "Sara"}}));
        f.conversation->poll();
        // With nothing open nothing is sent either, text, file or voice.
        const QString file = f.env.path("voice.m4a");
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        QVERIFY(!f.conversation->send(QStringLiteral("hello"), QStringLiteral("reply")));
        QVERIFY(!f.conversation->upload(file, std::nullopt, {}));
        QVERIFY(!f.conversation->upload(file, QStringLiteral("0:03"), {}));
        spin_event_loop(50);
        QVERIFY(f.server.requests().empty());
        QCOMPARE(f.conversation->id(), 0);
        f.server.script("messages", ScriptedReply::json(messages_json({40, 41})));
        f.open({{"id", 7}, {"visitor_name", "Sara"}});
        QCOMPARE(f.rows(), 2);
        f.server.clear_records();
        QSignalSpy opened(f.conversation.get(), &OpenConversation::opened);
        for (const QJsonValue& id : {QJsonValue(QStringLiteral("۱۳")), QJsonValue(0),
                                     QJsonValue(QStringLiteral("13a")), QJsonValue()}) {
            QJsonObject record{{"visitor_name", "Omid"}};
            if (!id.isUndefined()) {
                record.insert("id", id);
            }
            QVERIFY(!f.conversation->open(record));
        }
        spin_event_loop(100);
        QCOMPARE(opened.size(), 0);
        QVERIFY(f.server.requests().empty());
        QCOMPARE(f.conversation->id(), 7);
        QCOMPARE(f.conversation->record().value("visitor_name").toString(), "Sara");
        QCOMPARE(f.rows(), 2);
    }

    // Where the messages unread at the opening begin: the record's count of
    // the visitor's messages, counted back from the newest of the first load.
    void unread_from_data() {
        QTest::addColumn<QString>("senders"); // of the first load, oldest first
        QTest::addColumn<int>("unread");
        QTest::addColumn<int>("row");
        QTest::newRow("none unread") << "vov" << 0 << -1;
        QTest::newRow("the last two visitor lines") << "vovsv" << 2 << 2;
        QTest::newRow("more than the page holds") << "ovv" << 5 << 0;
        QTest::newRow("no visitor lines") << "oo" << 3 << -1;
    }
    void unread_from() {
        QFETCH(QString, senders);
        QFETCH(int, unread);
        QFETCH(int, row);
        Fixture f;
        const QHash<QChar, QString> kinds{{'v', "visitor"}, {'o', "operator"}, {'s', ""}};
        QJsonArray list;
        for (int i = 0; i < senders.size(); ++i) {
            list.append(QJsonObject{{"id", i + 1}, {"sender", kinds.value(senders.at(i))}});
        }
        f.server.script("messages", ScriptedReply::json(QJsonDocument(QJsonObject{
                                                                          {"ok", true},
                                                                          {"messages", list},
                                                                      })
                                                            .toJson(QJsonDocument::Compact)));
        f.open({{"id", 7}, {"unread", unread}});
        QCOMPARE(f.conversation->unread_from(), row);
    }

    // The same conversation opened anew: the earlier opening's slow first
    // load lands nowhere, and the loading lasts until the newer one's ends.
    void an_earlier_opening_of_the_same_conversation() {
        Fixture f;
        f.server.script("messages", std::vector{slow(messages_json({1, 2, 3}), 400),
                                                slow(messages_json({5}), 700)});
        QSignalSpy loading(f.conversation.get(), &OpenConversation::loading_changed);
        f.conversation->open({{"id", 7}});
        QTRY_COMPARE(f.count("messages"), 1);
        f.conversation->open({{"id", 7}});
        QTRY_COMPARE(f.count("messages"), 2);
        spin_event_loop(500);
        QCOMPARE(f.rows(), 0);
        QVERIFY(f.conversation->loading_messages());
        QCOMPARE(loading.last().first().toBool(), true);
        QTRY_COMPARE(f.rows(), 1);
        QCOMPARE(f.conversation->last_id(), 5);
        QVERIFY(!f.conversation->loading_messages());
    }

    // A view's own request: it holds the waiting (a second change while it
    // runs asks nothing), the reply becomes the record's through the view's
    // reading, a refusal goes to the view's route and not to `failed`.
    void a_change_on_a_views_request() {
        Fixture f;
        f.server.script("messages", ScriptedReply::json(messages_json({})));
        f.server.script("close",
                        std::vector{slow(R"({"ok":true,"status":"Closed"})", 200),
                                    ScriptedReply::json(R"({"ok":false,"error":"قفل است"})", 409)});
        f.open({{"id", 7}, {"status", "open"}});
        QStringList refused;
        ServerRequest request(f.view.get(), f.conversation->route("Test", [&](const QString& text) {
            refused << text;
        }));
        int finished = 0;
        auto reading = [](const QJsonObject& reply) {
            return QJsonObject{{"status", ticket_changed_status(reply, "closed")}};
        };
        QSignalSpy changed(f.conversation.get(), &OpenConversation::changed);
        QVERIFY(f.conversation->change_status(request, "closed", reading, [&] { ++finished; }));
        QVERIFY(!f.conversation->change_status(request, "closed", reading, [&] { ++finished; }));
        QTRY_COMPARE(finished, 1);
        QCOMPARE(f.conversation->record().value("status").toString(), "Closed");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(f.count("close"), 1);
        QCOMPARE(f.server.requests_for("close").front().form_value("conversation_id"), "7");

        {
            const StdoutCapture quiet;
            QVERIFY(f.conversation->change_status(request, "closed", reading, [&] { ++finished; }));
            (void)QTest::qWaitFor([&] { return finished == 2; });
        }
        QCOMPARE(finished, 2);
        QCOMPARE(refused, QStringList{"قفل است"});
        QVERIFY(f.failed->isEmpty());
        QCOMPARE(f.conversation->record().value("status").toString(), "Closed");
    }

    // A change answered after another opening changes nothing there; the
    // view gets its request back anyway. An expired session ends through
    // the conversation, whichever opening it was meant for.
    void a_change_for_an_earlier_opening() {
        Fixture f;
        f.server.script("messages", ScriptedReply::json(messages_json({})));
        f.server.script("assign", slow(R"({"ok":true,"assigned_name":"Leila"})", 300));
        f.server.script("conv_update",
                        slow(R"({"ok":false,"error":"expired","code":"token_expired"})", 300));
        f.open({{"id", 7}});
        ServerRequest assign(f.view.get(), f.conversation->route("Test", {}));
        ServerRequest priority(f.view.get(), f.conversation->route("Test", {}));
        bool assigned = false;
        QVERIFY(f.conversation->assign(
            assign, 3, [](const QJsonObject& reply) { return changed_assignee(reply, 3, "Leila"); },
            [&] { assigned = true; }));
        QVERIFY(f.conversation->change_priority(priority, "high"));
        QTRY_VERIFY(f.count("assign") == 1 && f.count("conv_update") == 1);
        f.open({{"id", 8}, {"priority", "low"}});
        QTRY_VERIFY(assigned);
        QTRY_COMPARE(f.auth->size(), 1);
        QCOMPARE(f.auth->first().first().toString(), "expired");
        QVERIFY(!f.conversation->record().contains("assigned_name"));
        QCOMPARE(f.conversation->record().value("priority").toString(), "low");
    }

    // A file and a voice message may be on their way together, one of each;
    // what comes back goes into the timeline once, labelled with the
    // recording's length when the server gives none.
    void uploads() {
        Fixture f;
        f.server.script("messages", ScriptedReply::json(messages_json({10})));
        f.server.set_handler([](const RecordedRequest& r) -> std::optional<ScriptedReply> {
            if (r.action() != "upload") {
                return std::nullopt;
            }
            bool voice = false;
            for (const RecordedPart& part : r.multipart()) {
                voice = voice || part.file_name == "voice.m4a";
            }
            return voice ? ScriptedReply::json(
                               R"({"ok":true,"message":{"id":21,"attachment_kind":"audio"}})")
                         : slow(R"({"ok":true,"message":{"id":20,"attachment_kind":"file"}})", 300);
        });
        f.open({{"id", 7}});
        const QString notes = f.env.path("notes.txt");
        const QString voice = f.env.path("voice.m4a");
        for (const QString& path : {notes, voice}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("bytes");
        }
        int finished = 0;
        QSignalSpy latest(f.conversation.get(), &OpenConversation::latest_added);
        bool refused = false;
        QString printed;
        {
            StdoutCapture out;
            QVERIFY(f.conversation->upload(notes, std::nullopt, [&] { ++finished; }));
            refused = !f.conversation->upload(notes, std::nullopt, [&] { ++finished; });
            QVERIFY(f.conversation->upload(voice, QString("0:07"), [&] { ++finished; }));
            (void)QTest::qWaitFor([&] { return finished == 2; });
            printed = out.text();
        }
        QVERIFY(refused);
        QCOMPARE(finished, 2);
        QCOMPARE(f.rows(), 3);
        QCOMPARE(f.conversation->last_id(), 21);
        QCOMPARE(latest.size(), 2);
        QCOMPARE(f.conversation->messages().record(1).value("id").toInt(), 21);
        QCOMPARE(f.conversation->messages().record(1).value("duration").toString(), "0:07");
        QVERIFY(!f.conversation->messages().record(2).contains("duration"));
        QCOMPARE(printed.count("[Audio] Upload response:"), 2);
    }

    // The AI's texts belong to the conversation they were asked for: the
    // same one opened again still takes them, another one does not.
    void assistant_answers_stay_with_their_conversation() {
        Fixture f;
        f.server.script("messages", ScriptedReply::json(messages_json({})));
        f.server.script("ai_summarize", slow(R"({"ok":true,"summary":"S"})", 300));
        f.server.script("ai_suggest", slow(R"([1])", 300));
        f.open({{"id", 7}});
        ServerRequest summary(f.view.get(), f.conversation->route("Test", {}));
        ServerRequest suggestion(f.view.get(), f.conversation->route("Test", {}));
        QList<QJsonValue> answers;
        auto take = [&](const QJsonValue& reply) { answers << reply; };
        f.conversation->ask_summary(summary, take);
        f.conversation->ask_suggestion(suggestion, take);
        f.conversation->open({{"id", 7}});
        QTRY_COMPARE(answers.size(), 2);
        QCOMPARE(answers.count(QJsonValue(QJsonValue::Undefined)), 1);

        f.conversation->ask_summary(summary, take);
        QTRY_COMPARE(f.count("ai_summarize"), 2);
        f.open({{"id", 8}});
        spin_event_loop(400);
        QCOMPARE(answers.size(), 2);
    }

    // A send holds `sending` until its end; its text counts as gone out even
    // when another conversation has opened meanwhile, where its message
    // does not show.
    void a_send_across_an_opening() {
        Fixture f;
        f.server.script("messages", ScriptedReply::json(messages_json({10})));
        f.server.script("send",
                        slow(R"({"ok":true,"message":{"id":55,"sender":"operator"}})", 300));
        f.open({{"id", 7}, {"status", "closed"}});
        QSignalSpy sending(f.conversation.get(), &OpenConversation::sending_changed);
        QSignalSpy sent(f.conversation.get(), &OpenConversation::sent);
        QVERIFY(f.conversation->send("Hi", "reply"));
        QVERIFY(!f.conversation->send("Hi", "reply"));
        QVERIFY(f.conversation->sending());
        f.server.script("messages", ScriptedReply::json(messages_json({})));
        f.conversation->open({{"id", 8}, {"status", "closed"}});
        QTRY_VERIFY(!f.conversation->sending());
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toLongLong(), 7);
        QCOMPARE(sending.size(), 2);
        QCOMPARE(sending.last().first().toBool(), false);
        QCOMPARE(f.count("send"), 1);
        QTRY_VERIFY(!f.conversation->loading_messages());
        QCOMPARE(f.rows(), 0);
        QCOMPARE(f.conversation->record().value("status").toString(), "closed");
    }

    // Demo mode runs the live path against the demo session: the sample
    // messages after a pause and nothing older or newer, changes kept by the session, sends and
    // uploads stored there, the sample team and the fixed assistant texts;
    // nothing reaches a server.
    void demo_mode() {
        Fixture f(true);
        QSignalSpy members(f.conversation.get(), &OpenConversation::members_changed);
        f.conversation->open({{"id", 25}});
        QCOMPARE(f.rows(), 0);
        QTRY_COMPARE(f.rows(), 9);
        QTRY_COMPARE(members.size(), 1);
        QCOMPARE(f.conversation->members().size(), 6);
        QCOMPARE(f.conversation->record().value("assigned_user_id").toInt(), 2);
        // The sample is all there is: neither history nor a poll is asked.
        QTRY_COMPARE(active_task_count(), 0);
        f.conversation->load_history();
        f.conversation->poll();
        QCOMPARE(active_task_count(), 0);
        QVERIFY(f.conversation->has_more());
        QCOMPARE(f.rows(), 9);

        ServerRequest request(f.view.get(), f.conversation->route("Test", {}));
        QVERIFY(f.conversation->change_priority(request, "high"));
        QTRY_COMPARE(f.conversation->record().value("priority").toString(), "high");
        QTRY_VERIFY(!request.busy());
        QList<QJsonObject> team;
        QVERIFY(f.conversation->load_ticket_members(
            request, [&](const QList<QJsonObject>& listed) { team = listed; }));
        QTRY_COMPARE(team.size(), 6);
        QTRY_VERIFY(!request.busy());
        QJsonValue summary;
        f.conversation->ask_summary(request, [&](const QJsonValue& reply) { summary = reply; });
        QTRY_VERIFY(summary.toObject().value("summary").toString().contains("آزمایشی"));

        QVERIFY(f.conversation->send("یادداشت", "note"));
        QTRY_COMPARE(f.rows(), 10);
        const QString path = f.env.path("photo.JPG");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("jpeg");
        }
        QVERIFY(f.conversation->upload(path, std::nullopt, [] {}));
        QTRY_COMPARE(f.rows(), 11);
        const QJsonObject note = f.conversation->messages().record(9);
        QCOMPARE(note.value("sender").toString(), "note");
        QCOMPARE(note.value("id").toInt(), 249);
        QCOMPARE(note.value("operator_name").toString(),
                 DEMO_LOGIN_PAYLOAD()["user"].toObject().value("name").toString());
        QCOMPARE(f.conversation->messages().record(10).value("attachment_kind").toString(),
                 "image");
        QCOMPARE(f.conversation->last_id(), 250);
        // A poll asks the session, which has nothing newer; the priority
        // it keeps stays.
        f.conversation->poll();
        QTRY_VERIFY(!f.conversation->loading_messages() && active_task_count() == 0);
        QCOMPARE(f.rows(), 11);
        QCOMPARE(f.conversation->record().value("priority").toString(), "high");
        QCOMPARE(f.server.request_count(), 0);
    }
};

QTEST_MAIN(OpenConversationTest)
#include "test_open_conversation.moc"
