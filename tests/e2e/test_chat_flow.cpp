// A conversation in the real program against the development server: found
// in the inbox and opened with a click, paged back through its history, a
// reply and an internal note sent from the composer, and a visitor's message
// heard through sync and, with sync off, through the page's own polling.
// Screenshots go to build/screenshots/e2e/.

#include "e2e_support.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QTest>
#include <algorithm>

using namespace e2e;

namespace {

constexpr int WINDOW_TIMEOUT_MS = 30000;
const QString EMAIL = QStringLiteral("sara@varzano.test");
const QString PASSWORD = QStringLiteral("varzano-dev");
const QString LONG_TICKET = QStringLiteral("#C-20000");
const QByteArray FIRST_RECORD = "FIRST CONVERSATION FROM API:\n";

// Occurrences of `text` in `output` from byte `skip` on.
int count_after(const QByteArray& output, qsizetype skip, const QByteArray& text) {
    int n = 0;
    for (qsizetype at = output.indexOf(text, skip); at >= 0; at = output.indexOf(text, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace

class ChatFlowTest : public QObject {
    Q_OBJECT

    MockService server_;
    QString token_;

    // The newest messages of a conversation, asked with a token of our own.
    QJsonArray server_messages(qint64 id) {
        return server_
            .call(QStringLiteral("messages"), token_, {},
                  {{QStringLiteral("conversation_id"), QString::number(id)}})
            .value(QStringLiteral("messages"))
            .toArray();
    }

    // Signs in and opens the long conversation from the inbox's search;
    // returns its id, or 0.
    qint64 open_long_conversation(Varzano& app, const Window& main) {
        if (!app.wait_for_output(FIRST_RECORD, WINDOW_TIMEOUT_MS)) {
            return 0;
        }
        std::optional<QPoint> row;
        if (!wait_until([&] { return (row = first_inbox_row(grab(main), 120)).has_value(); },
                        10000)) {
            return 0;
        }
        // The header's search button, then the ticket.
        const qsizetype mark = app.output().size();
        QTest::qWait(300);
        if (!click(main, QPoint(24 + 18, 10 + 36))) {
            return 0;
        }
        QTest::qWait(300);
        if (!type_text(LONG_TICKET) || !press_keys({QStringLiteral("Return")}) ||
            !app.wait_for_output_after(mark, LONG_TICKET.toUtf8(), 10000)) {
            return 0;
        }
        QTest::qWait(500);
        if (!wait_until([&] { return (row = first_inbox_row(grab(main), 120)).has_value(); },
                        10000)) {
            return 0;
        }
        const qsizetype opened = server_.output().size();
        if (!click(main, *row) ||
            !server_.wait_for_output_after(opened, "[mock] GET messages 200", 10000)) {
            return 0;
        }
        for (const QJsonValue& c :
             server_.call(QStringLiteral("conversations"), token_, {}, {{"q", LONG_TICKET}})
                 .value(QStringLiteral("conversations"))
                 .toArray()) {
            return c.toObject().value(QStringLiteral("id")).toInteger();
        }
        return 0;
    }

    // Starts the client, signs in and opens the long conversation, at rest;
    // the main window and the conversation's id, or nothing.
    std::optional<Window> start_in_long_conversation(Varzano& app, const QProcessEnvironment& env,
                                                     qint64& id) {
        if (!app.start(env)) {
            return std::nullopt;
        }
        const std::optional<Window> main = sign_in_to_main(app, EMAIL, PASSWORD);
        id = main ? open_long_conversation(app, *main) : 0;
        return id > 0 && settled(*main) ? main : std::nullopt;
    }

    // The timeline's lower part, where new messages show.
    static QImage timeline_bottom(const Window& main) {
        const QImage image = grab(main);
        return image.isNull() ? image
                              : image.copy(40, image.height() - 380, image.width() - 340, 250);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(clear_stored_credential(), "the Secret Service of this session is not usable");
        QVERIFY2(server_.start({QStringLiteral("--long-conversation"), QStringLiteral("300"),
                                QStringLiteral("--max-wait"), QStringLiteral("5")}),
                 server_.output().constData());
        token_ =
            server_
                .call(QStringLiteral("login"), QString(),
                      {{QStringLiteral("email"), EMAIL}, {QStringLiteral("password"), PASSWORD}})
                .value(QStringLiteral("token"))
                .toString();
        QVERIFY(!token_.isEmpty());
    }
    void cleanupTestCase() { clear_stored_credential(); }

    void history_reply_note_and_a_visitor_by_sync() {
        QProcessEnvironment env = server_.client_environment();
        env.insert(QStringLiteral("KESTROVA_SYNC_ENABLED"), QStringLiteral("1"));
        Varzano app;
        qint64 id = 0;
        const std::optional<Window> main = start_in_long_conversation(app, env, id);
        QVERIFY2(main, app.report().constData());
        QVERIFY(!screenshot(QStringLiteral("chat_1_opened"), main).isEmpty());

        // Home at the top of the timeline asks for older messages, page by
        // page; each page keeps the view where it was, so Home again.
        const QPoint middle((main->geometry.width() - 240) / 2, 300);
        QVERIFY(click(*main, middle));
        for (int page = 1; page <= 3; ++page) {
            const qsizetype mark = server_.output().size();
            QVERIFY(press_keys({QStringLiteral("Home")}));
            QVERIFY2(server_.wait_for_output_after(mark, "[mock] GET history 200", 10000),
                     server_.output().constData());
            QTest::qWait(300);
        }
        QVERIFY(settled(*main));
        QVERIFY(!screenshot(QStringLiteral("chat_2_history"), main).isEmpty());

        // A reply typed into the composer, sent with Ctrl+Return.
        const QPoint composer(600, main->geometry.height() - 63);
        const QString reply = QStringLiteral("Hello from the whole-program run");
        qsizetype mark = server_.output().size();
        QVERIFY(click(*main, composer));
        QVERIFY(type_text(reply) && press_keys({QStringLiteral("ctrl+Return")}));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] POST send 200", 10000),
                 app.report().constData());
        QJsonArray messages = server_messages(id);
        QCOMPARE(messages.last().toObject().value("body").toString(), reply);
        QCOMPARE(messages.last().toObject().value("sender").toString(), QStringLiteral("operator"));

        // A note: the more menu's third entry, then the same keys.
        const QString note = QStringLiteral("Checked with the warehouse");
        int before = app.windows().size();
        QVERIFY(click(*main, QPoint(52, 44)));
        QVERIFY(wait_until([&] { return app.windows().size() > before; }, 10000));
        QVERIFY(press_keys({QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")}));
        QTest::qWait(300);
        QVERIFY(settled(*main));
        QVERIFY(!screenshot(QStringLiteral("chat_3_note_mode"), main).isEmpty());
        mark = server_.output().size();
        QVERIFY(type_text(note) && press_keys({QStringLiteral("ctrl+Return")}));
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] POST send 200", 10000),
                 app.report().constData());
        messages = server_messages(id);
        QCOMPARE(messages.last().toObject().value("body").toString(), note);
        QCOMPARE(messages.last().toObject().value("sender").toString(), QStringLiteral("note"));
        QVERIFY(settled(*main));
        QVERIFY(!screenshot(QStringLiteral("chat_4_sent"), main).isEmpty());

        // The visitor writes: sync hears it, the badge is reconciled, then
        // the open conversation asks for what came after its last message.
        const QImage quiet = timeline_bottom(*main);
        mark = server_.output().size();
        QVERIFY(!server_
                     .control({{QStringLiteral("visitor_message"),
                                QJsonObject{
                                    {QStringLiteral("conversation_id"), id},
                                    {QStringLiteral("body"),
                                     QStringLiteral("ممنون، منتظر می‌مانم")}}}})
                     .isEmpty());
        QVERIFY2(server_.wait_for_output_after(mark, "[mock] GET sync 200", 10000),
                 server_.output().constData());
        const qsizetype synced = server_.output().indexOf("[mock] GET sync 200", mark);
        QVERIFY(server_.wait_for_output_after(synced, "[mock] GET badge 200", 10000));
        const qsizetype reconciled = server_.output().indexOf("[mock] GET badge 200", synced);
        QVERIFY(server_.wait_for_output_after(reconciled, "[mock] GET messages 200", 10000));
        QVERIFY2(wait_until([&] { return timeline_bottom(*main) != quiet; }, 10000),
                 "the visitor's message did not show");
        QVERIFY(settled(*main));
        QVERIFY(!screenshot(QStringLiteral("chat_5_visitor_by_sync"), main).isEmpty());
        app.stop();
    }

    // Paged back over several days, the timeline draws one day pill before
    // each day's first message and no other: the pills the client paints
    // while scrolled from the top to the bottom (the probe's lines, printed
    // as each is painted) against the days of the messages the server holds.
    void a_day_pill_before_each_day() {
        QProcessEnvironment env = server_.client_environment();
        env.insert(QStringLiteral("VARZANO_PROBE"), QStringLiteral("1"));
        Varzano app;
        qint64 id = 0;
        const std::optional<Window> main = start_in_long_conversation(app, env, id);
        QVERIFY2(main, app.report().constData());

        // Home at the top asks for the next older page until there is none.
        const QPoint middle((main->geometry.width() - 240) / 2, 300);
        QVERIFY(click(*main, middle));
        int pages = 0;
        for (bool more = true; more && pages < 20;) {
            const qsizetype mark = server_.output().size();
            QVERIFY(press_keys({QStringLiteral("Home")}));
            more = server_.wait_for_output_after(mark, "[mock] GET history 200", 3000);
            pages += more ? 1 : 0;
            QTest::qWait(300);
        }
        QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
        QVERIFY(settled(*main));
        QVERIFY(!screenshot(QStringLiteral("chat_7_day_pills"), main).isEmpty());
        // From the top (left and come back to, so it is drawn anew) down
        // through everything, a page at a time.
        const qsizetype drawn_from = app.output().size();
        QVERIFY(press_keys({QStringLiteral("End")}));
        QTest::qWait(300);
        QVERIFY(press_keys({QStringLiteral("Home")}));
        // Each page is drawn before the next key: keys that a loaded client takes
        // together would scroll past a day's pill without painting it.
        for (int step = 0; step < 80; ++step) {
            QVERIFY(press_keys({QStringLiteral("Next")}));
            QVERIFY(settled(*main));
        }
        QVERIFY(settled(*main));

        // The whole conversation as the server holds it, oldest first.
        QList<QJsonObject> loaded;
        for (const QJsonValue& m : server_messages(id)) {
            loaded << m.toObject();
        }
        for (QJsonArray older{QJsonValue()}; !older.isEmpty() && loaded.size() < 5000;) {
            older = server_
                        .call(QStringLiteral("history"), token_, {},
                              {{QStringLiteral("conversation_id"), QString::number(id)},
                               {QStringLiteral("before"),
                                QString::number(loaded.first().value("id").toInteger())}})
                        .value(QStringLiteral("messages"))
                        .toArray();
            for (qsizetype i = older.size(); i-- > 0;) {
                loaded.prepend(older.at(i).toObject());
            }
        }
        QStringList expected;
        QDate previous;
        for (const QJsonObject& m : loaded) {
            const QDate day =
                QDate::fromString(m.value("created_at").toString().left(10), Qt::ISODate);
            QVERIFY(day.isValid());
            if (day != previous) {
                const QDate today = QDate::currentDate();
                const QString text = day == today ? QStringLiteral("Today")
                                     : day == today.addDays(-1)
                                         ? QStringLiteral("Yesterday")
                                         : QLocale(QLocale::English).toString(day, "MMM d, yyyy");
                expected << QStringLiteral("message=%1 text=%2")
                                .arg(m.value("id").toInteger())
                                .arg(text);
            }
            previous = day;
        }
        QVERIFY2(expected.size() >= 4, qPrintable(expected.join('\n')));

        QStringList painted;
        for (const QByteArray& line : app.output().mid(drawn_from).split('\n')) {
            if (line.startsWith("[Probe] pill ")) {
                painted << QString::fromUtf8(line.mid(13)).trimmed();
            }
        }
        std::sort(painted.begin(), painted.end());
        painted.removeDuplicates();
        std::sort(expected.begin(), expected.end());
        QCOMPARE(painted, expected);
        app.stop();
    }

    // Without sync the page's own timer (every 3 s) brings the message.
    void a_visitor_by_polling() {
        QProcessEnvironment env = server_.client_environment();
        env.insert(QStringLiteral("KESTROVA_SYNC_ENABLED"), QStringLiteral("0"));
        Varzano app;
        QVERIFY(app.start(env));
        // The first run's session is resumed; a sign-in only if it was not.
        QVERIFY(wait_until(
            [&] {
                return app.window(MAIN_TITLE, MAIN_SIZE) || app.window(SIGN_IN_TITLE, LOGIN_SIZE);
            },
            WINDOW_TIMEOUT_MS));
        if (const std::optional<Window> login = app.window(SIGN_IN_TITLE, LOGIN_SIZE)) {
            QVERIFY(sign_in(*login, EMAIL, PASSWORD));
        }
        const std::optional<Window> main =
            app.wait_for_only_window(MAIN_TITLE, MAIN_SIZE, WINDOW_TIMEOUT_MS);
        QVERIFY2(main, app.report().constData());
        const qint64 id = open_long_conversation(app, *main);
        QVERIFY2(id > 0, app.report().constData());
        QVERIFY(settled(*main));
        const QImage quiet = timeline_bottom(*main);
        const qsizetype mark = server_.output().size();
        QVERIFY(
            !server_
                 .control({{QStringLiteral("visitor_message"),
                            QJsonObject{{QStringLiteral("conversation_id"), id},
                                        {QStringLiteral("body"), QStringLiteral("Any news?")}}}})
                 .isEmpty());
        QVERIFY2(wait_until([&] { return timeline_bottom(*main) != quiet; }, 10000),
                 "the visitor's message did not show");
        QCOMPARE(count_after(server_.output(), mark, "[mock] GET sync"), 0);
        // The server's log line may reach us after the screen changed.
        QVERIFY(server_.wait_for_output_after(mark, "[mock] GET messages 200", 5000));
        QVERIFY(settled(*main));
        QVERIFY(!screenshot(QStringLiteral("chat_6_visitor_by_polling"), main).isEmpty());
        app.stop();
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ChatFlowTest test;
    return run_tests(test, argc, argv);
}

#include "test_chat_flow.moc"
