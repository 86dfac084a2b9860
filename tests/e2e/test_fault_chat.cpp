// An open conversation under a failing server: each kind of failing poll
// and send shows the chat page's warning box with the failure, the
// operator's typed reply stays in the composer (sent as typed once the
// fault ends), polling picks up again by itself, and a 401 from a poll or
// a send ends the session.

#include "fault_support.h"

#include <QTest>
#include <algorithm>

using namespace e2e;

namespace {
const Account ACCOUNT{QStringLiteral("faults.chat@varzano.test"), QStringLiteral("chat-Secret-4")};
const QString REQUEST_FAILED = QStringLiteral("[Chat] request failed: ApiError ");
const QString INVALID_MESSAGES = QStringLiteral("Invalid messages response.");
const QString DRAFT = QStringLiteral("Draft reply 42, kept through the fault");

} // namespace

class FaultChatTest : public QObject {
    Q_OBJECT

    MockService server_;

    QString token_;

    // Signed in, the first conversation open and the draft typed into its
    // composer; returns the conversation's id (0 when that failed).
    qint64 open_with_draft(Varzano& app, std::optional<Window>& main) {
        if (!start_server(server_, ACCOUNT)) {
            return 0;
        }
        main = start_signed_in(app, server_, ACCOUNT);
        token_ = own_token(server_, ACCOUNT);
        const qint64 id = main ? first_conversation(app) : 0;
        return id > 0 && open_first_row(app, server_, *main, DRAFT) ? id : 0;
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
            QVERIFY2(wait_until([&] { return !warning_boxes(app).isEmpty(); }, 5000),
                     qPrintable(fault.name + QStringLiteral(": no box")));
            if (fault.name == QLatin1String("500")) {
                // Two more polls fail while the box is open: the operator
                // should still have one box to close, not one per poll.
                const bool piled_up =
                    wait_until([&] { return warning_boxes(app).size() > 1; }, 7000);
                QVERIFY(!piled_up);
            }
            QString shot = QStringLiteral("fault_chat_poll_") + fault.name;
            QVERIFY(!screenshot(shot.replace(QLatin1Char(' '), QLatin1Char('_'))).isEmpty());
            const qsizetype back = server_.output().size();
            QVERIFY(!server_.control(no_faults()).isEmpty());
            QVERIFY2(close_warning_boxes(app), app.report().constData());
            QVERIFY2(server_.wait_for_output_after(back, "[mock] GET messages 200", 10000),
                     qPrintable(fault.name + QStringLiteral(": polling did not resume")));
        }
        const qsizetype mark = server_.output().size();
        QVERIFY(send_composer(*main));
        QVERIFY(server_.wait_for_output_after(mark, "[mock] POST send 200", 10000));
        QCOMPARE(last_body(server_, token_, conversation), DRAFT);
        app.stop();
    }

    // Each failing send: the failure in the box and the draft kept; once
    // the fault ends, the same draft is sent as typed.
    void send_faults() {
        Varzano app;
        std::optional<Window> main;
        const qint64 conversation = open_with_draft(app, main);
        QVERIFY(conversation > 0);
        // The stall comes last: the server stores that send after the client
        // has given up, and a later failing send of the same draft would
        // rightly take that copy for its own.
        QList<ReplyFault> faults = reply_faults(QStringLiteral("send"));
        std::stable_partition(faults.begin(), faults.end(), [](const ReplyFault& fault) {
            return fault.name != QLatin1String("stall");
        });
        for (const ReplyFault& fault : faults) {
            const qsizetype mark = app.output().size();
            QVERIFY(!server_.control(fault.control).isEmpty());
            QVERIFY(send_composer(*main));
            QVERIFY2(
                printed_after(app, mark, REQUEST_FAILED + fault.message),
                qPrintable(fault.name + QStringLiteral(": ") + QString::fromUtf8(app.report())));
            QVERIFY2(wait_until([&] { return !warning_boxes(app).isEmpty(); }, 5000),
                     qPrintable(fault.name + QStringLiteral(": no box")));
            QString shot = QStringLiteral("fault_chat_send_") + fault.name;
            QVERIFY(!screenshot(shot.replace(QLatin1Char(' '), QLatin1Char('_'))).isEmpty());
            QVERIFY(!server_.control(no_faults()).isEmpty());
            QVERIFY2(close_warning_boxes(app), app.report().constData());
        }
        const qsizetype mark = server_.output().size();
        QVERIFY(send_composer(*main));
        QVERIFY(server_.wait_for_output_after(mark, "[mock] POST send 200", 10000));
        QCOMPARE(last_body(server_, token_, conversation), DRAFT);
        app.stop();
    }

    // Opening a conversation while members and canned replies both fail:
    // one box, for the members; the canned failure is only printed.
    void opening_with_members_and_canned_failing() {
        QVERIFY(start_server(server_, ACCOUNT));
        Varzano app;
        const std::optional<Window> main = start_signed_in(app, server_, ACCOUNT);
        QVERIFY(main);
        QVERIFY(first_conversation(app) > 0);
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
        QVERIFY(wait_until([&] { return warning_boxes(app).size() == 1; }, 5000));
        QVERIFY(!screenshot(QStringLiteral("fault_chat_members")).isEmpty());
        QVERIFY(close_warning_boxes(app));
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
