// An open conversation under a failing server: each kind of failing poll
// and send shows the chat page's warning box with the failure, the
// operator's typed reply stays in the composer (sent as typed once the
// fault ends), polling picks up again by itself, and a 401 from a poll or
// a send ends the session.

#include "fault_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace e2e;

namespace {
constexpr int WINDOW_TIMEOUT_MS = 30000;
const Account ACCOUNT{QStringLiteral("faults.chat@varzano.test"), QStringLiteral("chat-Secret-4")};
const QString REQUEST_FAILED = QStringLiteral("[Chat] request failed: ApiError ");
const QString BOX_TITLE = QStringLiteral("ورزانو");
const QString INVALID_MESSAGES = QStringLiteral("Invalid messages response.");
const QString DRAFT = QStringLiteral("Draft reply 42, kept through the fault");

// The first inbox row, and the composer's text field at the bottom of the
// conversation card, in main-window coordinates at the start size.
constexpr QPoint FIRST_ROW{650, 235};
constexpr QPoint COMPOSER{680, 935};

// The id of the first conversation the inbox printed after `mark`.
qint64 first_conversation(Varzano& app, qsizetype mark) {
    const QByteArray head = "FIRST CONVERSATION FROM API:\n";
    const qsizetype at = app.output().indexOf(head, mark);
    if (at < 0) {
        return 0;
    }
    const QByteArray rest = app.output().mid(at + head.size());
    return QJsonDocument::fromJson(rest.left(rest.indexOf('\n')))
        .object()
        .value(QStringLiteral("id"))
        .toInteger();
}

// The warning boxes the run shows now.
QList<Window> boxes(const Varzano& app) {
    QList<Window> found;
    for (const Window& w : app.windows()) {
        if (w.titled(BOX_TITLE)) {
            found << w;
        }
    }
    return found;
}

// Closes every warning box with its button (Return).
bool close_boxes(const Varzano& app) {
    return wait_until(
        [&] {
            const QList<Window> open = boxes(app);
            if (!open.isEmpty()) {
                focus(open.first());
                press_keys({QStringLiteral("Return")});
            }
            return boxes(app).isEmpty();
        },
        20000);
}
} // namespace

class FaultChatTest : public QObject {
    Q_OBJECT

    MockService server_;

    // Signed in, the first conversation open and the draft typed into its
    // composer; returns the conversation's id (0 when that failed).
    qint64 open_with_draft(Varzano& app, std::optional<Window>& main) {
        if (!start_server(server_, ACCOUNT)) {
            return 0;
        }
        const qsizetype mark = 0;
        main = start_signed_in(app, server_, ACCOUNT);
        if (!main || !app.wait_for_output_after(mark, "FIRST CONVERSATION FROM API:\n", 15000)) {
            return 0;
        }
        const qint64 id = first_conversation(app, mark);
        const qsizetype opened = server_.output().size();
        if (id <= 0 || !click(*main, FIRST_ROW) ||
            !server_.wait_for_output_after(opened, "[mock] GET messages 200", 10000) ||
            !click(*main, COMPOSER) || !type_text(DRAFT)) {
            qWarning("%s", app.report().constData());
            return 0;
        }
        return id;
    }

    // The last message of the conversation, asked with a token of its own.
    QString last_body(qint64 conversation) {
        const QString token = plant_session(server_, ACCOUNT);
        const QJsonArray messages =
            server_
                .call(QStringLiteral("messages"), token, {},
                      {{QStringLiteral("conversation_id"), QString::number(conversation)}})
                .value(QStringLiteral("messages"))
                .toArray();
        return messages.isEmpty()
                   ? QString()
                   : messages.last().toObject().value(QStringLiteral("body")).toString();
    }

    // Sends what the composer holds (Ctrl+Return in its field).
    bool send_composer(const Window& main) {
        return focus(main) && click(main, COMPOSER) && press_keys({QStringLiteral("ctrl+Return")});
    }

private Q_SLOTS:
    // Each failing poll: the failure printed and in the page's warning box;
    // after the fault the polls are answered again and the draft, typed
    // before the first fault, goes out as typed.
    void poll_faults() {
        Varzano app;
        std::optional<Window> main;
        const qint64 conversation = open_with_draft(app, main);
        QVERIFY(conversation > 0);
        QVERIFY(!screenshot(QStringLiteral("fault_chat_open"), main).isEmpty());
        for (const ReplyFault& fault : reply_faults(QStringLiteral("messages"))) {
            const QString expected =
                fault.name == QLatin1String("not an object") ? INVALID_MESSAGES : fault.message;
            const qsizetype mark = app.output().size();
            QVERIFY(!server_.control(fault.control).isEmpty());
            QVERIFY2(
                printed_after(app, mark, REQUEST_FAILED + expected),
                qPrintable(fault.name + QStringLiteral(": ") + QString::fromUtf8(app.report())));
            QVERIFY2(wait_until([&] { return !boxes(app).isEmpty(); }, 5000),
                     qPrintable(fault.name + QStringLiteral(": no box")));
            if (fault.name == QLatin1String("500")) {
                // Two more polls fail while the box is open: the operator
                // should still have one box to close, not one per poll.
                const bool piled_up = wait_until([&] { return boxes(app).size() > 1; }, 7000);
                QEXPECT_FAIL("", "the chat page opens a box for every failing poll", Continue);
                QVERIFY(!piled_up);
            }
            QString shot = QStringLiteral("fault_chat_poll_") + fault.name;
            QVERIFY(!screenshot(shot.replace(QLatin1Char(' '), QLatin1Char('_'))).isEmpty());
            const qsizetype back = server_.output().size();
            QVERIFY(!server_.control(no_faults()).isEmpty());
            QVERIFY2(close_boxes(app), app.report().constData());
            QVERIFY2(server_.wait_for_output_after(back, "[mock] GET messages 200", 10000),
                     qPrintable(fault.name + QStringLiteral(": polling did not resume")));
        }
        const qsizetype mark = server_.output().size();
        QVERIFY(send_composer(*main));
        QVERIFY(server_.wait_for_output_after(mark, "[mock] POST send 200", 10000));
        QCOMPARE(last_body(conversation), DRAFT);
        app.stop();
    }

    // Each failing send: the failure in the box and the draft kept; once
    // the fault ends, the same draft is sent as typed.
    void send_faults() {
        Varzano app;
        std::optional<Window> main;
        const qint64 conversation = open_with_draft(app, main);
        QVERIFY(conversation > 0);
        for (const ReplyFault& fault : reply_faults(QStringLiteral("send"))) {
            const qsizetype mark = app.output().size();
            QVERIFY(!server_.control(fault.control).isEmpty());
            QVERIFY(send_composer(*main));
            QVERIFY2(
                printed_after(app, mark, REQUEST_FAILED + fault.message),
                qPrintable(fault.name + QStringLiteral(": ") + QString::fromUtf8(app.report())));
            QVERIFY2(wait_until([&] { return !boxes(app).isEmpty(); }, 5000),
                     qPrintable(fault.name + QStringLiteral(": no box")));
            QString shot = QStringLiteral("fault_chat_send_") + fault.name;
            QVERIFY(!screenshot(shot.replace(QLatin1Char(' '), QLatin1Char('_'))).isEmpty());
            QVERIFY(!server_.control(no_faults()).isEmpty());
            QVERIFY2(close_boxes(app), app.report().constData());
        }
        const qsizetype mark = server_.output().size();
        QVERIFY(send_composer(*main));
        QVERIFY(server_.wait_for_output_after(mark, "[mock] POST send 200", 10000));
        QCOMPARE(last_body(conversation), DRAFT);
        app.stop();
    }

    // Opening a conversation while members and canned replies both fail:
    // one box, for the members; the canned failure is only printed.
    void opening_with_members_and_canned_failing() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        const std::optional<Window> main = start_signed_in(app, server_, ACCOUNT);
        QVERIFY(main);
        QVERIFY(app.wait_for_output("FIRST CONVERSATION FROM API:\n", 15000));
        QVERIFY(!server_
                     .control(
                         {{QStringLiteral("status"), QJsonObject{{QStringLiteral("members"), 500},
                                                                 {QStringLiteral("canned"), 500}}}})
                     .isEmpty());
        const qsizetype mark = app.output().size();
        QVERIFY(click(*main, FIRST_ROW));
        QVERIFY(printed_after(app, mark, REQUEST_FAILED + injected_text(500)));
        QVERIFY(wait_until(
            [&] {
                return app.output().mid(mark).count(
                           (REQUEST_FAILED + injected_text(500)).toUtf8()) == 2;
            },
            10000));
        QVERIFY(wait_until([&] { return boxes(app).size() == 1; }, 5000));
        QVERIFY(!screenshot(QStringLiteral("fault_chat_members")).isEmpty());
        QVERIFY(close_boxes(app));
        QVERIFY(app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, 2000));
        app.stop();
    }

    // A 401 from a poll of the open conversation ends the session.
    void poll_401_ends_the_session() {
        Varzano app;
        std::optional<Window> main;
        QVERIFY(open_with_draft(app, main) > 0);
        const qsizetype mark = server_.output().size();
        QVERIFY(!server_.control(expired(QStringLiteral("messages"))).isEmpty());
        QVERIFY(session_ended(app, server_, mark, QStringLiteral("messages")));
        app.stop();
    }

    // A 401 from a send ends the session.
    void send_401_ends_the_session() {
        Varzano app;
        std::optional<Window> main;
        QVERIFY(open_with_draft(app, main) > 0);
        const qsizetype mark = server_.output().size();
        QVERIFY(!server_.control(expired(QStringLiteral("send"))).isEmpty());
        QVERIFY(send_composer(*main));
        QVERIFY(session_ended(app, server_, mark, QStringLiteral("send")));
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    FaultChatTest test;
    return run_tests(test, argc, argv);
}
#include "test_fault_chat.moc"
