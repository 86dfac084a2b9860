// Simulated visitors: someone types, then writes into that conversation,
// which raises the unread count and wakes the open chat and the inbox.

#include "mock_fixture.h"
#include "simulator.h"
#include "store.h"

#include <QJsonArray>
#include <QTest>

// Drives simulated visitors in two ways: step by step through tick(), and through a service that
// runs them by itself. The manual test first reads a conversation so that it becomes the open
// chat, ticks until typing shows there, and expects the next tick to deliver the message. The
// second test only watches the last message id grow and then stops the service.
class SimulatorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typing_then_a_message_in_the_open_chat() {
        auto service = start_service();
        ApiClient api(*service);
        QVERIFY(api.login().ok());
        const QString open_chat = QStringLiteral("4");
        const qint64 last = api.get("messages", {{"conversation_id", open_chat}})
                                .body["last_message_id"]
                                .toInteger();
        mock::VisitorSimulator simulator(service->store(), 1.0);

        // The open chat is picked about every other step.
        QString typing;
        // The choice of conversation varies, so the loop allows 60 steps and stops at the first
        // typing sign. One tick too many would already deliver the message.
        for (int i = 0; i < 60 && typing.isEmpty(); ++i) {
            simulator.tick();
            typing = api.get("messages",
                             {{"conversation_id", open_chat}, {"after", QString::number(last)}})
                         .body["typing"]
                         .toString();
        }
        QVERIFY(typing.endsWith(QStringLiteral(" در حال نوشتن…")));
        // Read after the loop, because earlier ticks may have raised the count through other
        // conversations.
        const int unread_before = api.get("badge").body["unread"].toInt();

        simulator.tick();
        const HttpResult after = api.get("badge");
        QVERIFY(after.body["unread"].toInt() > unread_before);
        const qint64 newest = after.body["last_message_id"].toInteger();
        const HttpResult chat =
            api.get("messages", {{"conversation_id", open_chat}, {"after", QString::number(last)}});
        const QJsonArray lines = chat.body["messages"].toArray();
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last()["sender"].toString(), QStringLiteral("visitor"));
        // An image may come without a text, so an empty body is accepted only for that kind.
        QVERIFY(!lines.last()["body"].toString().isEmpty() ||
                lines.last()["attachment_kind"] == "image");
        QCOMPARE(chat.body["visitor"]["online"], QJsonValue(true));
        QVERIFY(newest >= lines.last()["id"].toInteger());
    }

    void runs_on_its_own_and_stops() {
        mock::ServiceOptions options;
        options.simulate_visitors_seconds = 0.05;
        auto service = start_service(options);
        qint64 start = 0;
        {
            // The inner block releases the lock at once; holding it longer would keep the
            // background writer out of the store.
            std::lock_guard lock(service->store().mutex);
            start = service->store().last_message_id();
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // The lambda takes the lock for each try and drops it on return, so the simulator
                // can write between tries.
                std::lock_guard lock(service->store().mutex);
                return service->store().last_message_id() >= start + 3;
            }(),
            5000);
        service->stop(); // joins the simulator
    }
};

QTEST_GUILESS_MAIN(SimulatorTest)
#include "test_simulator.moc"
