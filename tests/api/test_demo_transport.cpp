// The client in demo mode: every call is answered by the demo session, which
// remembers what the operator did until the next sign-in or sign-out, and
// nothing reaches the configured server.

#include "api/api_test_support.h"
#include "app/data/demo/demo_data.h"
#include "app/readers/json_values.h"
#include "app/reports/report_sections.h"
#include "support/scripted_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

namespace {

using IdList = QList<qint64>;

// Collects the "id" of each row in the array member called list, keeping the reply's order, so
// comparing with an IdList checks order as well as content. A missing member reads as an empty
// array and gives an empty list.
QList<qint64> ids(const QJsonObject& reply, const char* list) {
    QList<qint64> out;
    for (const QJsonValue& row : reply.value(QLatin1String(list)).toArray()) {
        out << safe_int(row.toObject().value("id"));
    }
    return out;
}

// Puts the same single byte in the file whatever its name, so an upload answer that differs
// between two files can only come from the name. The path is returned whether or not the file
// could be opened.
QString write_file(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.write("x");
    }
    return path;
}

// Scans the rows for the id and returns an empty object when none matches. A caller that then
// reads a text member gets an empty string, so its comparison fails instead of the test crashing.
QJsonObject row_of(const QJsonObject& reply, qint64 id) {
    for (const QJsonValue& row : reply.value("conversations").toArray()) {
        if (safe_int(row.toObject().value("id")) == id) {
            return row.toObject();
        }
    }
    return {};
}

// A demo client aimed at a live server that must never hear from it.
struct Demo {
    // Declared first so that it exists when the constructor body asks for its address, and is
    // destroyed last, after the client that points at it.
    ScriptedServer server;
    AppConfig config;
    // Held by pointer because the client can be built only after config has been filled in, which
    // happens in the constructor body.
    std::unique_ptr<MobileApiClient> api;

    Demo() {
        config = config_for(server.api_url());
        // Set before the client is constructed from config, so the client is in demo mode from its
        // first call. The address is still a real listening one, which lets request_count() show a
        // call that slipped through.
        config.demo_mode = true;
        api = std::make_unique<MobileApiClient>(config, QString::fromLatin1(DEMO_TOKEN));
    }

    // The assigned filter comes first here, while conversations() takes the status first:
    // inbox("all", "open") asks for open conversations of any assignee. One page of 50 is enough
    // for the five sample rows.
    QJsonObject inbox(const QString& assigned = QStringLiteral("all"),
                      const QString& status = QStringLiteral("all")) {
        return api->conversations(status, assigned, QStringLiteral("all"), std::nullopt,
                                  std::nullopt, 1, 50);
    }
};

} // namespace

// Lets the list type be a data column and be read back with QFETCH. The macro has to stand at
// global scope, so it follows the closed namespace and uses the alias from inside it.
Q_DECLARE_METATYPE(IdList)

class DemoTransportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void every_call_is_answered_without_the_server() {
        Demo d;
        QTemporaryDir dir;
        const QString file = write_file(dir, "receipt.pdf");

        MobileApiClient& api = *d.api;
        // The order matters: logout clears the token, so it comes after the calls that need one,
        // and login comes last because it works without a token and leaves the client signed in
        // for the token check below.
        const std::vector<std::function<QJsonObject()>> calls{
            [&] { return api.ping(); },
            [&] { return api.me(); },
            [&] { return api.set_status("offline"); },
            [&] { return api.conversations(); },
            [&] { return api.messages(24); },
            [&] { return api.history(24, 240); },
            [&] { return api.send(24, "hi"); },
            [&] { return api.upload(24, file); },
            [&] { return api.close_conversation(24); },
            [&] { return api.reopen_conversation(24); },
            [&] { return api.assign(24, 3); },
            [&] { return api.update_conversation_priority(24, "low"); },
            [&] { return api.members(); },
            [&] { return api.canned(); },
            [&] { return api.badge(); },
            [&] { return api.reports(30); },
            [&] { return api.ai_suggest(24); },
            [&] { return api.ai_summarize(24); },
            [&] { return api.logout(); },
            [&] { return api.login("op@example.test", ""); },
        };
        for (const auto& call : calls) {
            QCOMPARE(call().value("ok"), QJsonValue(true));
        }
        // The calls above include an upload and a sign-in, so neither files nor credentials leave
        // the client in demo mode.
        QCOMPARE(d.server.request_count(), 0);
        // Signing in and out moves the token as against a server.
        QCOMPARE(api.token(), std::optional<QString>(QString::fromLatin1(DEMO_TOKEN)));
        api.logout();
        QCOMPARE(api.token(), std::nullopt);

        // The client's own checks still come first.
        const std::optional<ApiError> unauthenticated = api_error_from([&] { api.badge(); });
        // The first operand guards the second: if badge() had not thrown, the optional would be
        // empty and must not be dereferenced.
        QVERIFY(unauthenticated && unauthenticated->is_auth_error());
        // The token is put back so that the next refusals come from the blank text and the missing
        // file, not from being signed out.
        api.set_token(QString::fromLatin1(DEMO_TOKEN));
        const std::optional<ApiError> empty = api_error_from([&] { api.send(24, "   "); });
        QVERIFY(empty);
        QCOMPARE(empty->code(), std::optional<QString>("validation"));
        QVERIFY(api_error_from([&] { api.upload(24, dir.filePath("missing.png")); }));
    }

    void sign_in_and_restore_read_the_sample_session() {
        Demo d;
        QCOMPARE(d.api->me(), DEMO_LOGIN_PAYLOAD());
        // Signing in has to work from a client without a token, and gives the same payload as
        // me(), which restores a session from a token already held.
        d.api->set_token(std::nullopt);
        QCOMPARE(d.api->login("op@example.test", "any"), DEMO_LOGIN_PAYLOAD());
        QCOMPARE(d.api->set_status("online").value("status").toString(), QString("online"));
    }

    void inbox_tabs_search_and_pages_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("assigned");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("q");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("per_page");
        // Ids are expected in reply order. Without a narrowing filter the sample inbox is 24 to
        // 28, and each later row states which of these five remain.
        QTest::addColumn<IdList>("ids");
        QTest::newRow("all") << "all"
                             << "all"
                             << "all"
                             << "" << 1 << 50 << IdList{24, 25, 26, 27, 28};
        // Conversation 24 is the one sample row assigned to the demo operator; tests below that
        // reassign it expect this tab to become empty.
        QTest::newRow("me") << "all"
                            << "me"
                            << "all"
                            << "" << 1 << 50 << IdList{24};
        QTest::newRow("none") << "all"
                              << "none"
                              << "all"
                              << "" << 1 << 50 << IdList{};
        QTest::newRow("unanswered") << "all"
                                    << "all"
                                    << "unanswered"
                                    << "" << 1 << 50 << IdList{24, 25, 26, 27, 28};
        // Conversation 28 drops out here although it is in the unanswered tab, so the two filters
        // are told apart by this row.
        QTest::newRow("unread") << "all"
                                << "all"
                                << "unread"
                                << "" << 1 << 50 << IdList{24, 25, 26, 27};
        QTest::newRow("open") << "open"
                              << "all"
                              << "all"
                              << "" << 1 << 50 << IdList{24, 25, 26, 27, 28};
        QTest::newRow("closed") << "closed"
                                << "all"
                                << "all"
                                << "" << 1 << 50 << IdList{};
        // The search is trimmed and ignores case; it reads name, phone and last words.
        QTest::newRow("search words") << "all"
                                      << "all"
                                      << "all"
                                      << " ORDER " << 1 << 50 << IdList{25};
        QTest::newRow("search phone") << "all"
                                      << "all"
                                      << "all"
                                      << "+1 312" << 1 << 50 << IdList{28};
        // Tab and search must both hold. The search runs within the unread rows 24 to 27, and none
        // of them matches this word.
        QTest::newRow("search and tab") << "all"
                                        << "all"
                                        << "unread"
                                        << "address" << 1 << 50 << IdList{};
        // Page 2 with 2 per page skips (2 - 1) * 2 = 2 rows, 24 and 25, and returns the next two.
        QTest::newRow("second page") << "all"
                                     << "all"
                                     << "all"
                                     << "" << 2 << 2 << IdList{26, 27};
        // Page 4 with 2 per page would start after 6 rows, and there are 5. The answer is then an
        // empty list, not an error.
        QTest::newRow("past the end") << "all"
                                      << "all"
                                      << "all"
                                      << "" << 4 << 2 << IdList{};
    }
    void inbox_tabs_search_and_pages() {
        QFETCH(QString, status);
        QFETCH(QString, assigned);
        QFETCH(QString, filter);
        QFETCH(QString, q);
        QFETCH(int, page);
        QFETCH(int, per_page);
        QFETCH(IdList, ids);
        Demo d;
        // An empty q column is passed as no search at all, so those rows exercise the call without
        // its optional argument.
        const QJsonObject reply = d.api->conversations(
            status, assigned, filter, std::nullopt,
            q.isEmpty() ? std::nullopt : std::optional<QString>(q), page, per_page);
        // The fetched column ids hides the helper of the same name inside this function, so the
        // helper needs the leading :: to be found.
        QCOMPARE(::ids(reply, "conversations"), ids);
        // The sample rows carry their own time labels.
        QVERIFY(!reply.contains("now"));
    }

    void timeline_holds_the_sample_messages() {
        Demo d;
        // 99 is not in the sample inbox, yet it gets the same open conversation and messages. The
        // state is built for the id that was asked for, as the id check below shows.
        for (const qint64 id : {24, 27, 99}) {
            const QJsonObject reply = d.api->messages(id);
            QCOMPARE(reply.value("messages").toArray(), DEMO_MESSAGES());
            QCOMPARE(reply.value("has_more"), QJsonValue(true));
            QCOMPARE(reply.value("visitor").toObject(), DEMO_VISITOR());
            const QJsonObject state = reply.value("conversation").toObject();
            QCOMPARE(safe_int(state.value("id")), id);
            QCOMPARE(state.value("status").toString(), QString("open"));
            QCOMPARE(safe_int(state.value("assigned_user_id")), DEMO_OPERATOR_ID);
        }
        // The second argument is exclusive: after 246 come 247 and 248. 248 is the last sample id,
        // which is why new messages are expected from 249.
        QCOMPARE(ids(d.api->messages(24, 246), "messages"), (IdList{247, 248}));
        // Above the sample messages there is nothing more.
        const QJsonObject history = d.api->history(24, 240);
        QVERIFY(history.value("messages").toArray().isEmpty());
        QCOMPARE(history.value("has_more"), QJsonValue(false));
    }

    // One client is carried through the whole test, so each step builds on the changes before it.
    // Moving a step changes the ids and counts expected further down.
    void the_session_remembers_until_the_next_sign_in() {
        Demo d;
        MobileApiClient& api = *d.api;
        const QJsonObject sent = api.send(24, "  سلام  ", "reply").value("message").toObject();
        // The new id is one above the last sample id, 248. The note sent next takes 250.
        QCOMPARE(safe_int(sent.value("id")), qint64(249));
        QCOMPARE(sent.value("sender").toString(), QString("operator"));
        QCOMPARE(sent.value("body").toString(), QString("سلام"));
        QCOMPARE(sent.value("operator_name").toString(), demo_member_name(DEMO_OPERATOR_ID));
        QCOMPARE(sent.value("time_label").toString(), QString("Now"));
        const QJsonObject note = api.send(24, "check", "note").value("message").toObject();
        QCOMPARE(note.value("sender").toString(), QString("note"));
        QCOMPARE(ids(api.messages(24, 248), "messages"), (IdList{249, 250}));
        // Nine sample messages plus the reply and the note make 11. Conversation 25 still has just
        // the samples, so sent messages are kept per conversation.
        QCOMPARE(api.messages(24).value("messages").toArray().size(), 11);
        QCOMPARE(api.messages(25).value("messages").toArray(), DEMO_MESSAGES());

        QCOMPARE(api.close_conversation(25).value("status").toString(), QString("closed"));
        QCOMPARE(api.messages(25).value("conversation")["status"].toString(), QString("closed"));
        // Closing 25 removes it from the open list but keeps it in the full one with its new
        // status, and the badge's open count falls from 5 to 4.
        QCOMPARE(ids(d.inbox("all", "open"), "conversations"), (IdList{24, 26, 27, 28}));
        QCOMPARE(row_of(d.inbox(), 25).value("status").toString(), QString("closed"));
        QCOMPARE(safe_int(api.badge().value("open")), qint64(4));

        const QJsonObject assigned = api.assign(24, 3).value("conversation").toObject();
        QCOMPARE(safe_int(assigned.value("assigned_user_id")), qint64(3));
        QCOMPARE(assigned.value("assigned_name").toString(), demo_member_name(3));
        // 24 was the operator's only conversation, so giving it to member 3 empties this tab.
        QCOMPARE(ids(d.inbox("me"), "conversations"), IdList{});
        QCOMPARE(row_of(d.inbox(), 24).value("assigned_name").toString(), demo_member_name(3));

        api.update_conversation_priority(26, "high");
        // An inbox row carries the priority as a capitalised label, while the conversation state
        // from messages() carries the lower-case value that was sent. A change has to reach both.
        QCOMPARE(row_of(d.inbox(), 26).value("priority").toString(), QString("High"));
        QCOMPARE(api.messages(26).value("conversation")["priority"].toString(), QString("high"));

        // Every sign-in starts from the same sample data.
        api.login("op@example.test", "");
        QCOMPARE(api.messages(24).value("messages").toArray(), DEMO_MESSAGES());
        QCOMPARE(ids(d.inbox("me"), "conversations"), IdList{24});
        QCOMPARE(ids(d.inbox("all", "open"), "conversations"), (IdList{24, 25, 26, 27, 28}));
        QCOMPARE(row_of(d.inbox(), 26).value("priority").toString(), QString("Medium"));
        // The id counter starts over with the session, so the first message is 249 again and not
        // 251. This message also gives the following logout something to forget.
        QCOMPARE(safe_int(api.send(24, "again").value("message")["id"]), qint64(249));
        api.logout();
        // logout cleared the token, and messages() would be refused without one. Setting it
        // directly, rather than calling login, shows that logout itself dropped the sent message.
        api.set_token(QString::fromLatin1(DEMO_TOKEN));
        QCOMPARE(api.messages(24).value("messages").toArray(), DEMO_MESSAGES());
    }

    // The kind follows from the extension without regard to case, as .OGG and .PNG show. A video
    // has no kind of its own and falls back to "file", as does a name without an extension.
    void uploads_show_as_their_kind_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("voice") << "voice-1.m4a"
                               << "audio";
        QTest::newRow("ogg") << "note.OGG"
                             << "audio";
        QTest::newRow("pdf") << "receipt.pdf"
                             << "pdf";
        QTest::newRow("picture") << "shot.PNG"
                                 << "image";
        QTest::newRow("video") << "clip.mp4"
                               << "file";
        QTest::newRow("no extension") << "README"
                                      << "file";
    }
    void uploads_show_as_their_kind() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        Demo d;
        QTemporaryDir dir;
        const QString path = write_file(dir, name);
        const QJsonObject message = d.api->upload(24, path).value("message").toObject();
        QCOMPARE(message.value("attachment_kind").toString(), kind);
        // The attachment stays where it is on disk: the message holds the local path, and its
        // address is the file URL of that same path.
        QCOMPARE(message.value("attachment").toString(), path);
        QCOMPARE(message.value("attachment_url").toString(), QUrl::fromLocalFile(path).toString());
        QCOMPARE(message.value("attachment_name").toString(), name);
        QCOMPARE(message.value("sender").toString(), QString("operator"));
        QCOMPARE(message.value("time_label").toString(), QString("Now"));
        // An upload takes the next id after 248, like a sent message, and joins the timeline.
        QCOMPARE(ids(d.api->messages(24, 248), "messages"), IdList{249});
    }

    void supporting_answers() {
        Demo d;
        const QJsonObject badge = d.api->badge();
        // Seven is more than the four rows of the unread tab, so this is not a count of
        // conversations. The open and assigned counts do match the inbox: five rows open, one of
        // them the operator's.
        QCOMPARE(safe_int(badge.value("unread")), qint64(7));
        QCOMPARE(safe_int(badge.value("open")), qint64(5));
        QCOMPARE(safe_int(badge.value("assigned")), qint64(1));
        QCOMPARE(d.api->members().value("members").toArray(), DEMO_MEMBERS());
        QCOMPARE(d.api->canned().value("canned").toArray(), DEMO_CANNED());
        QCOMPARE(d.api->ai_summarize(24).value("summary").toString(),
                 QStringLiteral("خلاصه گفتگو در حالت آزمایشی غیرفعال است."));
        QCOMPARE(d.api->ai_suggest(24).value("text").toString(),
                 QStringLiteral("پاسخ پیشنهادی در حالت آزمایشی غیرفعال است."));

        // The sample week, read as the dashboard reads a report.
        const QJsonObject week = d.api->reports(7);
        // Going through the report readers checks that the sample has the shape they parse. A
        // member they could not read would not compare equal to the filled optionals below.
        const reports::Summary summary = reports::read_summary(week.value("summary").toObject());
        QCOMPARE(summary.resolved, std::optional<int>(72));
        QCOMPARE(summary.response_time, std::optional<QString>("02h 18m"));
        QCOMPARE(summary.rate, std::optional<int>(91));
        const reports::DailySeries daily = reports::read_daily(week.value("daily").toArray());
        QCOMPARE(daily.labels, DASHBOARD().value("days").toVariant().toStringList());
        QCOMPARE(daily.inbound.first(), 72.0);
        QCOMPARE(daily.response_hours.last(), 2.3);
        const reports::OperatorRow top =
            reports::read_operator(week.value("operators").toArray().first().toObject());
        QCOMPARE(top.name, std::optional<QString>(QString::fromUtf8(DEMO_OPERATOR_PERSIAN_NAME)));
        QCOMPARE(top.response_time, std::optional<QString>("01h 48m"));
        // A shorter period keeps the week's last days; a longer one has none.
        const QJsonArray today = d.api->reports(1).value("daily").toArray();
        // One day keeps the end of the week, "Wed 21", not its start. Thirty days gives an empty
        // array instead of repeating or padding the seven that exist.
        QCOMPARE(today.size(), 1);
        QCOMPARE(today.first()["label"].toString(), QString("Wed 21"));
        QVERIFY(d.api->reports(30).value("daily").toArray().isEmpty());
    }

    void pauses_where_the_screens_showed_them_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("pause_ms");
        // These are lower bounds. A slower machine cannot fail them, but an answer given without
        // its pause will.
        QTest::newRow("start-up check") << "ping" << 350;
        QTest::newRow("inbox") << "conversations" << 100;
        QTest::newRow("timeline") << "messages" << 120;
        QTest::newRow("sending") << "send" << 120;
    }
    void pauses_where_the_screens_showed_them() {
        QFETCH(QString, action);
        QFETCH(int, pause_ms);
        Demo d;
        QElapsedTimer clock;
        // Started after the client and server exist, so their set-up time cannot make up for a
        // missing pause.
        clock.start();
        if (action == QLatin1String("ping")) {
            d.api->ping();
        } else if (action == QLatin1String("conversations")) {
            d.api->conversations();
        } else if (action == QLatin1String("messages")) {
            d.api->messages(24);
        } else {
            // Serves the "send" row, and would also run for an action name without a branch of its
            // own, so a new data row needs a new branch.
            d.api->send(24, "hi");
        }
        QVERIFY2(clock.elapsed() >= pause_ms, qPrintable(QString::number(clock.elapsed())));
    }

    void close_ends_the_pauses() {
        Demo d;
        QElapsedTimer clock;
        clock.start();
        // The ping may start before or after close() on the main thread, and the test accepts
        // either order.
        std::thread caller([&] { d.api->ping(); });
        d.api->close();
        // Joined before the clock is read, so the time covers the whole ping. The limit of 340 ms
        // lies just under the full pause of 350 ms, which a ping that waited it out could not
        // meet.
        caller.join();
        // Whether it had begun or not, the start-up check's pause of 350 ms
        // is not waited out.
        QVERIFY2(clock.elapsed() < 340, qPrintable(QString::number(clock.elapsed())));
        // Closing ends the waiting but not the session: a later call is still answered.
        QCOMPARE(d.api->ping().value("ok"), QJsonValue(true));
    }

    void calls_from_many_threads() {
        Demo d;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // t is captured by value because the loop changes it while the threads run. Each
            // thread thus assigns its own conversation, 24 to 27, while all four share one client
            // and one session.
            threads.emplace_back([&d, t] {
                for (int i = 0; i < 5; ++i) {
                    d.api->assign(24 + t, 3);
                    d.api->badge();
                    d.api->members();
                }
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
        // Read after all threads have been joined. The first thread moved 24 to member 3, and no
        // thread assigns to the operator, so this tab must be empty if no change was lost.
        QCOMPARE(ids(d.inbox("me"), "conversations"), IdList{});
    }
};

QTEST_GUILESS_MAIN(DemoTransportTest)
#include "test_demo_transport.moc"
