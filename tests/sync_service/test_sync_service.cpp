/*
 * Runs the sync service's poll loop against a loopback server with scripted replies and checks
 * what goes over the wire, what is signalled and what is stored. A test fills in options, builds a
 * rig from them, scripts the replies and calls start(); it then waits on spies, timers and
 * recorded requests while the event loop runs. The cursor (the highest message id seen) links the
 * parts: it goes out with a request, moves with a reply and is kept in QSettings next to a ready
 * flag. Settings have to be stored before the service is built, and replies have to be scripted
 * before start(). Longer reply delays hold the loop still while a test looks at it.
 */
#include "app/api/mobile_api_client.h"
#include "app/sync_service/sync_request.h"
#include "app/sync_service/sync_service.h"
#include "support/isolation.h"
#include "support/scripted_server.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

// Lets a test data column carry an optional string, so a row can tell a missing token from an
// empty one. It has to stand at global scope, ahead of the first column that uses the type.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The letter outside ASCII makes each comparison of a received header with this token a check of
// its encoding as well.
const QString TOKEN = QStringLiteral("tok-Ω-42");
// The slash becomes part of the settings key, as in `sync/cursor/3/9`. The rig writes and stored()
// reads under this same text, so the two stay in step.
const QString SCOPE = QStringLiteral("3/9");
// These five texts have to match the service's own word for word. This one is expected when there
// is no usable token to send, whether at start() or before a later poll.
const QString SIGN_IN_AGAIN = QStringLiteral("برای ادامه دوباره وارد شوید.");
// Expected for a 401 whose body gives no error text of its own.
const QString SESSION_EXPIRED = QStringLiteral("نشست شما منقضی شده است.");
// Expected when a successful status brings something other than a JSON object: nothing at all,
// broken JSON, an array or a scalar.
const QString INVALID_REPLY = QStringLiteral("پاسخ sync از سرور معتبر نیست.");
// Expected when the reply says `ok` is false but its `error` is not a text.
const QString SERVER_ERROR = QStringLiteral("خطای sync در سرور");
// Expected when a bootstrap batch holds messages but none of them lies above the cursor.
const QString BOOTSTRAP_STALLED =
    QStringLiteral("نشانگر sync در همگام‌سازی اولیه جلو نرفت.");

using Reachability = QNetworkInformation::Reachability;

// One service against one scripted server, with spies on every signal and a
// record of the delay of every scheduled request that went out.
struct Rig {
    // Members are built in this order and destroyed in reverse, so the environment is in place
    // before anything touches the settings and outlives all the rest.
    IsolatedEnvironment env;
    ScriptedServer server;
    AppConfig config;
    // Has to stay above the service, which is built on a reference to it and must be destroyed
    // first.
    std::unique_ptr<MobileApiClient> api;
    std::unique_ptr<SyncService> service;
    std::unique_ptr<QSignalSpy> messages, connected, auth, unsupported, diagnostics, bootstrap;
    // Holds milliseconds, one entry for each time the retry timer ran out. A delay that was
    // stopped or restarted before it ran out leaves no entry.
    QList<int> fired_delays;

    // What a test can change before the rig is built. A default rig has a valid token, no TLS and
    // nothing stored, so a start with a scope begins with the bootstrap.
    struct Options {
        int wait = 3;
        // Seconds, kept short so that failures follow each other quickly: 50, 100 and then 250 ms,
        // the last one repeating.
        std::vector<double> backoff{0.05, 0.1, 0.25};
        ScriptedServer::Tls tls = ScriptedServer::Tls::Off;
        bool verify_tls = true;
        QString base_query;
        std::optional<QString> token = TOKEN;
        // Settings to store before the service is built.
        QVariant stored_cursor;
        // An invalid variant, the default, means the key is not written at all, which is a
        // different case from a stored false.
        QVariant stored_ready;
    };

    Rig()
        : Rig(Options()) {}
    explicit Rig(const Options& o)
        : server(o.tls) {
        // The query is appended as it stands, so a test has to supply the leading question mark
        // itself.
        config.api_base_url = server.api_url() + o.base_query;
        config.verify_tls = o.verify_tls;
        {
            // The stored values have to be there before the service exists, so this block comes
            // ahead of its construction.
            QSettings settings;
            if (o.stored_cursor.isValid()) {
                settings.setValue(QStringLiteral("sync/cursor/") + SCOPE, o.stored_cursor);
            }
            if (o.stored_ready.isValid()) {
                settings.setValue(QStringLiteral("sync/ready/") + SCOPE, o.stored_ready);
            }
            // Writes the values out now, so that other QSettings objects find them.
            settings.sync();
        }
        api = std::make_unique<MobileApiClient>(config, o.token);
        service = std::make_unique<SyncService>(*api, o.wait, o.backoff, config);
        // The spies are attached before any test can call start(), so signals sent from inside
        // start() itself are counted too.
        messages = std::make_unique<QSignalSpy>(service.get(), &SyncService::messages_received);
        connected = std::make_unique<QSignalSpy>(service.get(), &SyncService::connected_changed);
        auth = std::make_unique<QSignalSpy>(service.get(), &SyncService::auth_failed);
        unsupported = std::make_unique<QSignalSpy>(service.get(), &SyncService::unsupported);
        diagnostics = std::make_unique<QSignalSpy>(service.get(), &SyncService::diagnostic);
        bootstrap = std::make_unique<QSignalSpy>(service.get(), &SyncService::bootstrap_completed);
        QTimer* timer = retry_timer();
        // At the moment of the time-out the interval is still the delay this shot was started
        // with. The lambda keeps a pointer to the rig, which is sound because the server member
        // makes a rig impossible to copy or move.
        QObject::connect(timer, &QTimer::timeout, timer,
                         [this, timer] { fired_delays.append(timer->interval()); });
    }

    // Found by object name among the service's children, so renaming the timer in the service
    // makes this return null and breaks the tests that use it.
    QTimer* retry_timer() const {
        return service->findChild<QTimer*>(QStringLiteral("retry_timer"));
    }
    // The one-shot wait before a reconnect attempt, kept apart from the retry timer so that a test
    // can tell which of the two is pending.
    QTimer* probe_timer() const {
        return service->findChild<QTimer*>(QStringLiteral("reconnect_probe_timer"));
    }
    // Finished replies may stay children of the service until the event loop deletes them, so they
    // are skipped. Returns null between polls.
    QNetworkReply* in_flight() const {
        const auto replies = service->findChildren<QNetworkReply*>();
        for (QNetworkReply* r : replies) {
            if (!r->isFinished()) {
                return r;
            }
        }
        return nullptr;
    }
    std::vector<RecordedRequest> syncs() const {
        return server.requests_for(QStringLiteral("sync"));
    }
    QStringList diagnostic_texts() const {
        QStringList out;
        for (const auto& args : *diagnostics) {
            out << args.at(0).toString();
        }
        return out;
    }
    // Adds up all six spies. Comparing the total before and after a step shows that the step
    // signalled nothing, whichever signal it might have been.
    int signal_total() const {
        return int(messages->size() + connected->size() + auth->size() + unsupported->size() +
                   diagnostics->size() + bootstrap->size());
    }
};

// Opens a new QSettings on each call, so it reads the store and not the service's memory. The key
// has to end in a slash; a value never stored comes back as an invalid variant.
QVariant stored(const QString& key) {
    return QSettings().value(key + SCOPE);
}

// The delay does two jobs: it keeps a request in flight while a test checks something, and it
// makes a reply count as a real long poll and not as a quick empty one.
ScriptedReply sync_json(const QByteArray& body, int delay_ms = 0) {
    ScriptedReply r = ScriptedReply::json(body);
    r.delay_ms = delay_ms;
    return r;
}

// Qt writes an object's keys in sorted order, so expected texts have to be sorted as well:
// `conversation_id` comes before `id` whatever the server sent.
QByteArray compact(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

// Each test builds its own rig, so no server, service or spy is shared between tests. Qt Test runs
// a slot once for each row of the slot with the same name and `_data` at its end.
class SyncServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests. A QSettings without arguments takes its location from these two
    // names, so they have to be set before the first rig.
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("VarzanoTests"));
        QCoreApplication::setApplicationName(QStringLiteral("sync"));
    }

    // The wait is kept between 1 and 25 seconds: 0 goes out as 1 and 60 as 25, while 3 and 7 pass
    // unchanged. The expected keys are in wire order.
    void request_is_built_on_the_api_address_data() {
        QTest::addColumn<int>("wait");
        QTest::addColumn<QString>("base_query");
        QTest::addColumn<QString>("expected_wait");
        QTest::addColumn<QStringList>("expected_keys");
        QTest::newRow("plain address")
            << 3 << QString() << "3" << QStringList{"action", "last_message_id", "wait"};
        // The encoded blank shows that the address's own query is neither encoded twice nor lost:
        // the server has to read `a b` again.
        QTest::newRow("own query kept first")
            << 7 << "?tenant=a%20b&x=1"
            << "7" << QStringList{"tenant", "x", "action", "last_message_id", "wait"};
        QTest::newRow("wait 0 becomes 1")
            << 0 << QString() << "1" << QStringList{"action", "last_message_id", "wait"};
        QTest::newRow("wait 60 becomes 25")
            << 60 << QString() << "25" << QStringList{"action", "last_message_id", "wait"};
    }
    void request_is_built_on_the_api_address() {
        QFETCH(int, wait);
        QFETCH(QString, base_query);
        QFETCH(QString, expected_wait);
        QFETCH(QStringList, expected_keys);
        Rig::Options o;
        o.wait = wait;
        o.base_query = base_query;
        Rig rig(o);
        rig.server.script(QStringLiteral("sync"), sync_json(R"({"ok":true})", 30));
        // With an empty scope and a cursor given, polling starts as normal from 41 and there is no
        // bootstrap.
        rig.service->start(QString(), 41);
        QTRY_VERIFY(!rig.syncs().empty());
        const RecordedRequest r = rig.syncs().front();
        QCOMPARE(r.method, QStringLiteral("GET"));
        QCOMPARE(r.path, QStringLiteral("/api/mobile.php"));
        QStringList keys;
        for (const auto& item : r.query) {
            keys << item.first;
        }
        // Compares the list as a whole, so a changed order or a repeated key fails as well as a
        // missing one.
        QCOMPARE(keys, expected_keys);
        if (!base_query.isEmpty()) {
            QCOMPARE(r.query_value(QStringLiteral("tenant")), QStringLiteral("a b"));
        }
        QCOMPARE(r.query_value(QStringLiteral("action")), QStringLiteral("sync"));
        QCOMPARE(r.query_value(QStringLiteral("last_message_id")), QStringLiteral("41"));
        QCOMPARE(r.query_value(QStringLiteral("wait")), expected_wait);
        QCOMPARE(r.header("accept"), QStringLiteral("application/json"));
        QCOMPARE(r.header("user-agent"), QStringLiteral("Varzano-Windows-Sync/1.0"));
        QCOMPARE(r.header("authorization"), QStringLiteral("Bearer ") + TOKEN);
        QCOMPARE(r.header("x-api-token"), TOKEN);
        // Still one request: the reply is held for 30 ms, and a quick reply with nothing new is
        // followed by a pause of 1000 ms.
        QCOMPARE(rig.service->request_count(), qint64(1));
        QVERIFY(rig.service->is_running());
        QVERIFY(!rig.service->is_bootstrapping());
    }

    // The time-out is the server's wait plus 10 seconds, so a poll the server holds for its full
    // wait is not cut off: 25 s gives 35000 ms and 1 s gives 11000 ms. The request is only built
    // here, so nothing has to listen on port 9.
    void transfer_timeout_allows_the_server_wait() {
        const QString base = QStringLiteral("http://127.0.0.1:9/api/mobile.php");
        QCOMPARE(build_sync_request(base, TOKEN, 0, 25).transferTimeout(), 35000);
        QCOMPARE(build_sync_request(base, TOKEN, 0, 1).transferTimeout(), 11000);
    }

    // Walks the cursor from 0 to 11 to 12. The second batch has no `last_message_id`, so 12 comes
    // from the message's own id; the empty third batch ends the walk. The fourth reply belongs to
    // a normal poll and is the first one to be announced.
    void first_start_walks_the_silent_bootstrap() {
        Rig rig;
        rig.server.script(
            QStringLiteral("sync"),
            std::vector{
                sync_json(R"({"ok":true,"messages":[{"id":10},{"id":11}],"last_message_id":11})"),
                sync_json(R"({"ok":true,"messages":[{"id":12,"conversation_id":4}]})"),
                sync_json(R"({"ok":true,"messages":[],"last_message_id":12})"),
                sync_json(R"({"ok":true,"messages":[{"id":13}]})", 200),
            });
        rig.service->start(SCOPE);
        // True as soon as start() returns, before any reply, because no ready flag is stored for
        // this scope.
        QVERIFY(rig.service->is_bootstrapping());
        QTRY_COMPARE(rig.bootstrap->size(), 1);
        QCOMPARE(rig.bootstrap->at(0).at(0).toLongLong(), qint64(12));
        QVERIFY(!rig.service->is_bootstrapping());
        // Waits here because the settings may be written a little later than the cursor moves in
        // memory.
        QTRY_COMPARE(stored(QStringLiteral("sync/cursor/")).toLongLong(), qint64(12));
        QTRY_COMPARE(stored(QStringLiteral("sync/ready/")).toString(), QStringLiteral("true"));
        QCOMPARE(rig.diagnostic_texts(), (QStringList{"silent bootstrap advanced to cursor=11",
                                                      "silent bootstrap advanced to cursor=12",
                                                      "silent bootstrap completed at cursor=12"}));
        // None of the ids 10 to 12 was announced: a backlog from before the first start is not
        // news.
        QVERIFY(rig.messages->isEmpty());
        // Batches go 250 ms apart; the quick empty reply that ends the
        // bootstrap paces the first normal poll at 1000 ms.
        QTRY_COMPARE(rig.syncs().size(), size_t(4));
        QCOMPARE(rig.fired_delays.mid(0, 3), (QList<int>{250, 250, 1000}));
        QStringList cursors, waits;
        for (const auto& r : rig.syncs()) {
            cursors << r.query_value(QStringLiteral("last_message_id"));
            waits << r.query_value(QStringLiteral("wait"));
        }
        // The 12 appears twice because the empty batch left the cursor where it was; the normal
        // poll goes on from there with the full wait of 3.
        QCOMPARE(cursors, (QStringList{"0", "11", "12", "12"}));
        QCOMPARE(waits, (QStringList{"1", "1", "1", "3"}));
        // Only the normal poll reports what it receives.
        QTRY_COMPARE(rig.messages->size(), 1);
        QCOMPARE(compact(rig.messages->at(0).at(0).toJsonArray()), QByteArray(R"([{"id":13}])"));
        // Four good replies give a single signal, since only a change of state is reported.
        QCOMPARE(rig.connected->size(), 1);
        QCOMPARE(rig.connected->at(0).at(0).toBool(), true);
    }

    // Visitors keep writing while the backlog is walked, so no batch comes
    // back empty; a batch far short of the backlog's pages ends the walk.
    void bootstrap_ends_when_the_backlog_is_drained() {
        // Builds a reply with the ids from first to last, both included. It leaves out
        // `last_message_id`, so the cursor can only come from the messages.
        const auto batch = [](int first, int last) {
            QJsonArray list;
            for (int id = first; id <= last; ++id) {
                list.append(QJsonObject{{"id", id}});
            }
            return sync_json(QByteArray(R"({"ok":true,"messages":)") + compact(list) + "}");
        };
        Rig rig;
        // Batches of 40, 40 and 3: the third is the short one that ends the walk at 83. The last
        // reply repeats for later polls, but 84 is no longer above the cursor by then, so it is
        // announced once.
        rig.server.script(QStringLiteral("sync"),
                          std::vector{batch(1, 40), batch(41, 80), batch(81, 83),
                                      sync_json(R"({"ok":true,"messages":[{"id":84}]})", 200)});
        rig.service->start(SCOPE);
        QTRY_COMPARE(rig.bootstrap->size(), 1);
        QCOMPARE(rig.bootstrap->at(0).at(0).toLongLong(), qint64(83));
        QCOMPARE(rig.diagnostic_texts(), (QStringList{"silent bootstrap advanced to cursor=40",
                                                      "silent bootstrap advanced to cursor=80",
                                                      "silent bootstrap completed at cursor=83"}));
        QTRY_COMPARE(stored(QStringLiteral("sync/ready/")).toString(), QStringLiteral("true"));
        // What comes after is announced by normal polls.
        QTRY_COMPARE(rig.messages->size(), 1);
        QCOMPARE(compact(rig.messages->at(0).at(0).toJsonArray()), QByteArray(R"([{"id":84}])"));
        QCOMPARE(rig.syncs().back().query_value(QStringLiteral("wait")), QStringLiteral("3"));
    }

    // Visitors writing fast move the cursor many times a second; the
    // settings store ends with the newest cursor.
    void stored_cursor_follows_a_burst() {
        Rig::Options o;
        o.stored_cursor = 50;
        o.stored_ready = true;
        Rig rig(o);
        std::vector<ScriptedReply> replies;
        // Each reply brings one new id, so the next poll follows without a pause and the cursor
        // moves eight times in a quick run, from 50 to 58.
        for (int id = 51; id <= 58; ++id) {
            replies.push_back(sync_json(QByteArray(R"({"ok":true,"messages":[{"id":)") +
                                        QByteArray::number(id) + "}]}"));
        }
        // Holds the ninth poll for two seconds, so the loop is still while the stored cursor
        // catches up.
        replies.push_back(sync_json(R"({"ok":true})", 2000));
        rig.server.script(QStringLiteral("sync"), replies);
        rig.service->start(SCOPE);
        QTRY_COMPARE(rig.messages->size(), 8);
        QCOMPARE(rig.service->last_message_id(), qint64(58));
        QTRY_COMPARE(stored(QStringLiteral("sync/cursor/")).toLongLong(), qint64(58));
        QCOMPARE(stored(QStringLiteral("sync/ready/")).toBool(), true);
    }

    // The flag counts as set for true, 1, yes and on, with capitals or blanks around them making
    // no difference in the rows that have them. A missing flag or another text leads to the
    // bootstrap, which is the cautious choice: it announces nothing old.
    void stored_ready_flag_decides_the_bootstrap_data() {
        QTest::addColumn<QVariant>("ready");
        QTest::addColumn<bool>("bootstraps");
        QTest::newRow("boolean true") << QVariant(true) << false;
        QTest::newRow("TRUE in capitals") << QVariant(QStringLiteral("TRUE")) << false;
        QTest::newRow("1 with blanks") << QVariant(QStringLiteral(" 1 ")) << false;
        QTest::newRow("yes") << QVariant(QStringLiteral("Yes")) << false;
        QTest::newRow("on") << QVariant(QStringLiteral("on")) << false;
        QTest::newRow("missing") << QVariant() << true;
        QTest::newRow("false") << QVariant(false) << true;
        QTest::newRow("0") << QVariant(QStringLiteral("0")) << true;
        QTest::newRow("other text") << QVariant(QStringLiteral("ready")) << true;
    }
    void stored_ready_flag_decides_the_bootstrap() {
        QFETCH(QVariant, ready);
        QFETCH(bool, bootstraps);
        Rig::Options o;
        // Stored as text here and as a number in other tests; both have to be read as the same
        // cursor.
        o.stored_cursor = QStringLiteral("500");
        o.stored_ready = ready;
        Rig rig(o);
        rig.server.script(QStringLiteral("sync"), sync_json(R"({"ok":true})", 100));
        // The blanks around the scope have to be trimmed, or the values stored under `3/9` would
        // not be found and the cursor would not be 500.
        rig.service->start(QStringLiteral("  3/9 "));
        QCOMPARE(rig.service->is_bootstrapping(), bootstraps);
        QCOMPARE(rig.service->last_message_id(), qint64(500));
        QTRY_VERIFY(!rig.syncs().empty());
        const RecordedRequest r = rig.syncs().front();
        QCOMPARE(r.query_value(QStringLiteral("last_message_id")), QStringLiteral("500"));
        // The bootstrap starts from the stored cursor too, not from 0; only its wait is shorter.
        QCOMPARE(r.query_value(QStringLiteral("wait")), bootstraps ? "1" : "3");
        QTRY_VERIFY(rig.connected->size() >= 1);
        // The single empty reply is enough to end a bootstrap, so the signal comes once there and
        // not at all for a normal start.
        QCOMPARE(rig.bootstrap->size(), bootstraps ? 1 : 0);
    }

    // The batch is not empty, so the walk is not over, yet its highest id, 100, equals the cursor.
    // Asking again at once would bring the same batch without end, so this counts as a failure and
    // backs off.
    void bootstrap_batch_that_does_not_advance_backs_off() {
        Rig::Options o;
        o.stored_cursor = 100;
        Rig rig(o);
        rig.server.script(
            QStringLiteral("sync"),
            sync_json(R"({"ok":true,"messages":[{"id":90},{"id":100}],"last_message_id":100})"));
        rig.service->start(SCOPE);
        QTRY_VERIFY(rig.diagnostics->size() >= 3);
        QCOMPARE(rig.diagnostic_texts().mid(0, 3),
                 (QStringList{"sync failed; retrying in 0.05s: " + BOOTSTRAP_STALLED,
                              "sync failed; retrying in 0.1s: " + BOOTSTRAP_STALLED,
                              "sync failed; retrying in 0.25s: " + BOOTSTRAP_STALLED}));
        QVERIFY(rig.service->is_bootstrapping());
        QVERIFY(rig.service->is_running());
        QCOMPARE(rig.service->last_message_id(), qint64(100));
        QVERIFY(rig.messages->isEmpty());
        QVERIFY(rig.bootstrap->isEmpty());
        // With the flag still missing, a later start begins the bootstrap again instead of
        // announcing the backlog.
        QVERIFY(!stored(QStringLiteral("sync/ready/")).isValid());
        // Three failures in a row report the lost connection once.
        QCOMPARE(rig.connected->size(), 1);
        QCOMPARE(rig.connected->at(0).at(0).toBool(), false);
    }

    // Each row starts from cursor 50. `emitted` is the exact list announced, empty for no signal.
    // `next_delay_ms` is 0 after new messages or a slow reply, and 1000 after a quick reply with
    // nothing new, which keeps a server that does not hold its polls from being asked without
    // pause.
    void normal_reply_moves_cursor_forward_only_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("server_delay_ms");
        QTest::addColumn<QByteArray>("emitted");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<int>("next_delay_ms");
        // The id `"50"` is a text and still compares as a number: it equals the cursor and is
        // therefore not new.
        QTest::newRow("messages at or below the cursor")
            << QByteArray(R"({"ok":true,"messages":[{"id":49},{"id":"50"}],"last_message_id":50})")
            << 0 << QByteArray() << qint64(50) << 1000;
        // The server held this one for 800 ms, so it paced the loop itself and no pause is added.
        QTest::newRow("slow reply with nothing new goes again at once")
            << QByteArray(R"({"ok":true,"messages":[]})") << 800 << QByteArray() << qint64(50) << 0;
        QTest::newRow("message_id stands in for a missing id")
            << QByteArray(R"({"ok":true,"messages":[{"message_id":57}]})") << 0
            << QByteArray(R"([{"message_id":57}])") << qint64(57) << 0;
        // Without an id there is nothing to compare with the cursor, so the message is passed on
        // rather than lost, and the cursor stays at 50.
        QTest::newRow("message without any id is fresh")
            << QByteArray(R"({"ok":true,"messages":[{"body":"x"}],"last_message_id":50})") << 0
            << QByteArray(R"([{"body":"x"}])") << qint64(50) << 0;
        // 40 is old and dropped, and the text and the bare 7 are not messages. 60 is new; an id of
        // 0 gives way to `message_id` 61, which becomes the cursor; a null id counts as no id, so
        // that message passes.
        QTest::newRow("old, new, zero id and non-objects")
            << QByteArray(
                   R"({"ok":true,"messages":[{"id":40},"junk",{"id":60,"conversation_id":2},)"
                   R"(7,{"id":0,"message_id":61},{"id":null}]})")
            << 0
            << QByteArray(R"([{"conversation_id":2,"id":60},{"id":0,"message_id":61},{"id":null}])")
            << qint64(61) << 0;
        QTest::newRow("reply cursor below ours is ignored")
            << QByteArray(R"({"ok":true,"last_message_id":10})") << 0 << QByteArray() << qint64(50)
            << 1000;
        // The cursor may move without any message. Nothing is announced then, so the next poll is
        // still paced at 1000 ms.
        QTest::newRow("reply cursor above ours advances")
            << QByteArray(R"({"ok":true,"last_message_id":"80"})") << 0 << QByteArray()
            << qint64(80) << 1000;
        QTest::newRow("byte-order mark before the reply")
            << QByteArray("\xEF\xBB\xBF"
                          R"({"ok":true,"messages":[{"id":60}]})")
            << 0 << QByteArray(R"([{"id":60}])") << qint64(60) << 0;
        // An object in place of the list reads as no messages, and the missing `ok` is not taken
        // as a failure.
        QTest::newRow("messages that are not a list")
            << QByteArray(R"({"messages":{"id":70}})") << 0 << QByteArray() << qint64(50) << 1000;
    }
    void normal_reply_moves_cursor_forward_only() {
        QFETCH(QByteArray, reply);
        QFETCH(int, server_delay_ms);
        QFETCH(QByteArray, emitted);
        QFETCH(qint64, cursor);
        QFETCH(int, next_delay_ms);
        Rig::Options o;
        o.stored_cursor = 50;
        o.stored_ready = true;
        Rig rig(o);
        // The second reply is quick and empty, so the timer does not fire a second time for over a
        // second. That leaves time to see exactly one recorded delay, and `{}` does not disturb
        // the cursor under test.
        rig.server.script(QStringLiteral("sync"),
                          std::vector{sync_json(reply, server_delay_ms), sync_json("{}", 100)});
        rig.service->start(SCOPE);
        QTRY_COMPARE(rig.fired_delays.size(), 1);
        QCOMPARE(rig.fired_delays.front(), next_delay_ms);
        QCOMPARE(rig.service->last_message_id(), cursor);
        QTRY_COMPARE(stored(QStringLiteral("sync/cursor/")).toLongLong(), cursor);
        if (emitted.isEmpty()) {
            QVERIFY(rig.messages->isEmpty());
        } else {
            QCOMPARE(rig.messages->size(), 1);
            QCOMPARE(compact(rig.messages->at(0).at(0).toJsonArray()), emitted);
        }
        QVERIFY(rig.bootstrap->isEmpty());
        QCOMPARE(rig.connected->size(), 1);
        QCOMPARE(rig.connected->at(0).at(0).toBool(), true);
    }

    // There are three outcomes. A 401 or a refused token ends the loop with auth_failed; a 404 or
    // an unknown action ends it with unsupported; the other failures here back off and keep the
    // service running.
    void failed_replies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        // The message, or "*" for the network layer's own text.
        QTest::addColumn<QString>("message");
        QTest::newRow("401 with error text")
            << 401 << QByteArray(R"({"ok":false,"error":"توکن باطل شد","code":""})") << "auth"
            << "توکن باطل شد";
        QTest::newRow("401 with empty body") << 401 << QByteArray() << "auth" << SESSION_EXPIRED;
        QTest::newRow("401 with unreadable body")
            << 401 << QByteArray("<html>") << "auth" << SESSION_EXPIRED;
        QTest::newRow("200 refusing the token")
            << 200 << QByteArray(R"({"ok":false,"error":"expired","code":"token_expired"})")
            << "auth"
            << "expired";
        QTest::newRow("404") << 404 << QByteArray(R"({"ok":false,"error":"nope"})") << "unsupported"
                             << "*";
        QTest::newRow("200 unknown action")
            << 200 << QByteArray(R"({"ok":false,"error":"no sync here","code":"unknown_action"})")
            << "unsupported"
            << "no sync here";
        QTest::newRow("200 ok false with another code")
            << 200 << QByteArray(R"({"ok":false,"error":"busy","code":"rate_limited"})")
            << "backoff"
            << "busy";
        // `error` is false and not a text, so the service's own wording stands in.
        QTest::newRow("200 ok false without text")
            << 200 << QByteArray(R"({"ok":false,"error":false})") << "backoff" << SERVER_ERROR;
        QTest::newRow("200 empty body") << 200 << QByteArray() << "backoff" << INVALID_REPLY;
        QTest::newRow("200 invalid JSON")
            << 200 << QByteArray("{oops") << "backoff" << INVALID_REPLY;
        QTest::newRow("200 JSON array") << 200 << QByteArray("[]") << "backoff" << INVALID_REPLY;
        QTest::newRow("200 JSON scalar") << 200 << QByteArray("42") << "backoff" << INVALID_REPLY;
        // On a 500 the status decides and the body's code does not: `invalid_token` here must not
        // sign the user out, because a failing server says nothing reliable about the token.
        QTest::newRow("500 with an envelope")
            << 500 << QByteArray(R"({"ok":false,"error":"boom","code":"invalid_token"})")
            << "backoff"
            << "*";
        QTest::newRow("204 no content") << 204 << QByteArray() << "backoff" << INVALID_REPLY;
    }
    void failed_replies() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(QString, message);
        Rig::Options o;
        o.stored_cursor = 50;
        o.stored_ready = true;
        Rig rig(o);
        rig.server.script(QStringLiteral("sync"), ScriptedReply::json(body, status));
        rig.service->start(SCOPE);

        QString got;
        if (outcome == QLatin1String("auth")) {
            QTRY_COMPARE(rig.auth->size(), 1);
            got = rig.auth->at(0).at(0).toString();
            QVERIFY(!rig.service->is_running());
        } else if (outcome == QLatin1String("unsupported")) {
            QTRY_COMPARE(rig.unsupported->size(), 1);
            got = rig.unsupported->at(0).at(0).toString();
            QVERIFY(!rig.service->is_running());
        } else {
            QTRY_VERIFY(rig.diagnostics->size() >= 1);
            // Only the first line is checked: the same reply repeats, so more failures with longer
            // delays may already have followed.
            const QString line = rig.diagnostic_texts().front();
            const QString prefix = QStringLiteral("sync failed; retrying in 0.05s: ");
            QVERIFY2(line.startsWith(prefix), qPrintable(line));
            got = line.mid(prefix.size());
            QVERIFY(rig.service->is_running());
            QVERIFY(rig.auth->isEmpty());
            QVERIFY(rig.unsupported->isEmpty());
        }
        // This text comes from Qt's network layer and may differ between Qt versions, so it only
        // has to be present.
        if (message == QLatin1String("*")) {
            QVERIFY(!got.isEmpty());
        } else {
            QCOMPARE(got, message);
        }
        QCOMPARE(rig.connected->at(0).at(0).toBool(), false);
        QVERIFY(rig.messages->isEmpty());
        if (outcome != QLatin1String("backoff")) {
            // No retry follows a stop for auth or an unsupported server.
            spin_event_loop(400);
            QCOMPARE(rig.syncs().size(), size_t(1));
        }
        // No failure may move the cursor or clear the ready flag; otherwise a later start would
        // miss messages or go through the bootstrap again.
        QCOMPARE(rig.service->last_message_id(), qint64(50));
        QCOMPARE(stored(QStringLiteral("sync/cursor/")).toLongLong(), qint64(50));
        QCOMPARE(stored(QStringLiteral("sync/ready/")).toBool(), true);
    }

    // Five failures, one success and one more failure give six delays. The last delay repeats once
    // the list is used up, and the success goes back to the first. An empty list selects the
    // service's own 2, 5, 10 and 30 seconds. 0.0004 s is 0.4 ms and becomes a 1 ms timer, not 0; a
    // third of a second is written with six digits and timed as 333 ms.
    void backoff_grows_and_resets_on_success_data() {
        QTest::addColumn<QList<double>>("backoff");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QList<int>>("timer_ms");
        QTest::newRow("default delays")
            << QList<double>{} << QStringList{"2", "5", "10", "30", "30", "2"}
            << QList<int>{2000, 5000, 10000, 30000, 30000, 2000};
        QTest::newRow("custom delays")
            << QList<double>{0.0004, 2.5, 1.0 / 3}
            << QStringList{"0.0004", "2.5", "0.333333", "0.333333", "0.333333", "0.0004"}
            << QList<int>{1, 2500, 333, 333, 333, 1};
    }
    void backoff_grows_and_resets_on_success() {
        QFETCH(QList<double>, backoff);
        QFETCH(QStringList, written);
        QFETCH(QList<int>, timer_ms);
        Rig::Options o;
        o.backoff.assign(backoff.begin(), backoff.end());
        Rig rig(o);
        const auto busy = ScriptedReply::json(R"({"ok":false,"error":"busy"})", 503);
        rig.server.script(QStringLiteral("sync"), std::vector{busy, busy, busy, busy, busy,
                                                              sync_json(R"({"ok":true})"), busy});
        // Note each delay as the service sets it, then let the retry go at once.
        QList<int> intervals;
        QTimer* timer = rig.retry_timer();
        // Runs inside the service's own signal, so the service has to set its timer before it
        // sends the line; otherwise the 1 ms restart would be overwritten and the test would sit
        // through the real delays. A failed check in here leaves only the lambda, not the test.
        connect(rig.service.get(), &SyncService::diagnostic, timer, [&](const QString& text) {
            if (text.startsWith(QLatin1String("sync failed"))) {
                QVERIFY(timer->isActive());
                intervals.append(timer->interval());
                // The last expected delay has been noted, so the loop is stopped from within the
                // signal, before another retry can go out.
                if (intervals.size() == timer_ms.size()) {
                    rig.service->stop();
                } else {
                    timer->start(1);
                }
            }
        });
        rig.service->start(QString(), 0);
        QTRY_VERIFY(!rig.service->is_running());
        QStringList delays;
        for (const QString& line : rig.diagnostic_texts()) {
            // Takes the text between `retrying in ` and `s: `, which for the first default delay
            // is `2`.
            const QString rest = line.section(QStringLiteral("retrying in "), 1);
            delays << rest.section(QStringLiteral("s: "), 0, 0);
        }
        QCOMPARE(delays, written);
        QCOMPARE(intervals, timer_ms);
        // The success in the middle reports connected between two failures.
        QList<bool> states;
        for (const auto& args : *rig.connected) {
            states << args.at(0).toBool();
        }
        // The five failures before the success count as one change, and the failure after it as
        // another.
        QCOMPARE(states, (QList<bool>{false, true, false}));
    }

    void tls_errors_are_ignored_only_without_verification_data() {
        QTest::addColumn<bool>("verify");
        QTest::newRow("verification on") << true;
        QTest::newRow("verification off") << false;
    }
    // The server's certificate is self-signed. With verification on, the connection fails like any
    // other and the cursor stays at 0; with it off, the reply is read and the cursor becomes 9.
    void tls_errors_are_ignored_only_without_verification() {
        QFETCH(bool, verify);
        Rig::Options o;
        o.tls = ScriptedServer::Tls::SelfSigned;
        o.verify_tls = verify;
        Rig rig(o);
        rig.server.script(QStringLiteral("sync"), sync_json(R"({"ok":true,"last_message_id":9})"));
        rig.service->start(QString(), 0);
        QTRY_COMPARE(rig.connected->size(), 1);
        QCOMPARE(rig.connected->at(0).at(0).toBool(), !verify);
        if (verify) {
            QTRY_VERIFY(rig.diagnostics->size() >= 1);
            QVERIFY(rig.diagnostic_texts().front().startsWith("sync failed; retrying in 0.05s: "));
            QCOMPARE(rig.service->last_message_id(), qint64(0));
        } else {
            QCOMPARE(rig.service->last_message_id(), qint64(9));
        }
    }

    // A redirect on the configured origin is followed with the token; one to
    // another host or from https to http is never asked for, and fails with
    // the back-off like any lost connection.
    void same_origin_redirect_followed_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("302") << 302;
        QTest::newRow("307") << 307;
    }
    void same_origin_redirect_followed() {
        QFETCH(int, status);
        Rig rig;
        rig.server.serve_path(
            QStringLiteral("/moved/mobile.php"),
            sync_json(R"({"ok":true,"messages":[{"id":42,"body":"hi"}],"last_message_id":42})"));
        // The target is a full address on the server's own scheme, host and port. Its answer is
        // matched by path, while the API address goes on redirecting.
        rig.server.script(
            QStringLiteral("sync"),
            ScriptedReply::redirect(rig.server.origin() + "/moved/mobile.php?action=sync&wait=3",
                                    status));
        rig.service->start(QString(), 41);
        QTRY_COMPARE(rig.messages->size(), 1);
        QCOMPARE(rig.service->last_message_id(), qint64(42));
        // Requests are recorded in wire order, so the first is the redirected poll and the second
        // is the one at the new address.
        const RecordedRequest moved = rig.server.requests().at(1);
        QCOMPARE(moved.path, QStringLiteral("/moved/mobile.php"));
        QCOMPARE(moved.header("x-api-token"), TOKEN);
        QCOMPARE(moved.header("authorization"), QStringLiteral("Bearer ") + TOKEN);
    }

    void redirect_off_the_origin_is_refused_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("from_https");
        // Five statuses times two targets give ten rows, since the refusal must not depend on the
        // kind of redirect.
        for (const int status : {301, 302, 303, 307, 308}) {
            for (const bool from_https : {false, true}) {
                QTest::addRow("%d to %s", status, from_https ? "http from https" : "another host")
                    << status << from_https;
            }
        }
    }
    void redirect_off_the_origin_is_refused() {
        QFETCH(int, status);
        QFETCH(bool, from_https);
        Rig::Options o;
        o.tls = from_https ? ScriptedServer::Tls::SelfSigned : ScriptedServer::Tls::Off;
        // Off, so that the self-signed certificate is accepted and the failure can only come from
        // the redirect. The rows without TLS are not affected.
        o.verify_tls = false;
        Rig rig(o);
        ScriptedServer other(ScriptedServer::Tls::Off, from_https ? QStringLiteral("127.0.0.1")
                                                                  : QStringLiteral("127.0.0.2"));
        // Had the redirect been followed, this server would count a request and the cursor would
        // jump to 99.
        other.set_fallback(sync_json(R"({"ok":true,"last_message_id":99})"));
        QUrl location(other.api_url());
        // The login, the query with the token and the fragment are added so that the log line can
        // be checked: it may show only the plain address without them.
        location.setUserInfo(QStringLiteral("who:pw"));
        location.setQuery(QStringLiteral("action=sync&token=") + TOKEN);
        location.setFragment(QStringLiteral("part"));
        rig.server.script(QStringLiteral("sync"),
                          ScriptedReply::redirect(location.toString(), status));
        rig.service->start(QString(), 41);

        // Refused, then tried again after the back-off, and refused again.
        QTRY_VERIFY(rig.diagnostics->size() >= 2 || other.request_count() > 0);
        QCOMPARE(other.request_count(), 0);
        const QString refused =
            QStringLiteral("refused redirect: %1 %2").arg(QString::number(status), other.api_url());
        QCOMPARE(rig.diagnostic_texts().mid(0, 2),
                 (QStringList{"sync failed; retrying in 0.05s: " + refused,
                              "sync failed; retrying in 0.1s: " + refused}));
        QVERIFY(rig.syncs().size() >= 2);
        QCOMPARE(rig.connected->at(0).at(0).toBool(), false);
        QCOMPARE(rig.service->last_message_id(), qint64(41));
        QVERIFY(rig.service->is_running());
    }

    // No batch comes near the cap; a reply past it is cut off whether its
    // length is announced or not, and the back-off takes over.
    void oversized_reply_fails_with_backoff_data() {
        // `pad` is the number of filler bytes. The JSON around them adds 41 bytes, so a pad equal
        // to the cap goes over it, while 1024 less leaves the whole body 983 bytes under.
        QTest::addColumn<qint64>("pad");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("refused");
        const qint64 cap = SyncService::MAX_REPLY_BYTES;
        QTest::newRow("announced, over the cap") << cap << false << true;
        QTest::newRow("unannounced, over the cap") << cap << true << true;
        QTest::newRow("unannounced, under the cap") << cap - 1024 << true << false;
    }
    void oversized_reply_fails_with_backoff() {
        QFETCH(qint64, pad);
        QFETCH(bool, chunked);
        QFETCH(bool, refused);
        Rig rig;
        ScriptedReply big = sync_json(R"({"ok":true,"last_message_id":50,"pad":")" +
                                      QByteArray(pad, 'a') + R"("})");
        big.chunked = chunked;
        // The second reply is held for 300 ms, so the checks below run while the cursor and the
        // log still show only what the big reply did.
        rig.server.script(QStringLiteral("sync"),
                          {big, sync_json(R"({"ok":true,"last_message_id":60})", 300)});
        rig.service->start(QString(), 41);
        // A second request proves that the service is done with the first reply, whether it was
        // used or cut off.
        QTRY_VERIFY(rig.syncs().size() >= 2);
        if (refused) {
            QCOMPARE(rig.diagnostic_texts(),
                     QStringList{QStringLiteral("sync failed; retrying in 0.05s: reply larger "
                                                "than %1 bytes")
                                     .arg(SyncService::MAX_REPLY_BYTES)});
            QCOMPARE(rig.connected->at(0).at(0).toBool(), false);
            // The cap fails one reply, not the service: the retry is read as usual and moves the
            // cursor on to 60.
            QTRY_COMPARE(rig.service->last_message_id(), qint64(60));
        } else {
            QVERIFY(rig.diagnostics->isEmpty());
            QCOMPARE(rig.service->last_message_id(), qint64(50));
        }
    }

    void start_is_refused_or_ignored_data() {
        QTest::addColumn<QString>("situation");
        QTest::newRow("already running") << "running";
        QTest::newRow("no token") << "no token";
        QTest::newRow("empty token") << "empty token";
        QTest::newRow("token with a line break") << "line break";
    }
    void start_is_refused_or_ignored() {
        QFETCH(QString, situation);
        Rig::Options o;
        if (situation == QLatin1String("no token")) {
            o.token.reset();
        } else if (situation == QLatin1String("empty token")) {
            o.token = QString();
        } else if (situation == QLatin1String("line break")) {
            // The line break would end the header early and turn the rest into a header of its
            // own, so such a token must not be sent.
            o.token = QStringLiteral("abc\r\nX-Injected: 1");
        }
        Rig rig(o);
        rig.server.script(QStringLiteral("sync"), sync_json(R"({"ok":true})", 300));
        rig.service->start(QString(), 5);
        // The second start() has to change nothing: the cursor stays at 5 and not 99, and no
        // second request joins the one that is held for 300 ms.
        if (situation == QLatin1String("running")) {
            QTRY_COMPARE(rig.syncs().size(), size_t(1));
            rig.service->start(QString(), 99);
            QCOMPARE(rig.service->last_message_id(), qint64(5));
            spin_event_loop(100);
            QCOMPARE(rig.syncs().size(), size_t(1));
            QVERIFY(rig.service->is_running());
            return;
        }
        spin_event_loop(200);
        QVERIFY(!rig.service->is_running());
        QCOMPARE(rig.server.request_count(), 0);
        QCOMPARE(rig.service->request_count(), qint64(0));
        // One signal tells the user to sign in again, and not a single request left the process.
        QCOMPARE(rig.auth->size(), 1);
        QCOMPARE(rig.auth->at(0).at(0).toString(), SIGN_IN_AGAIN);
    }

    // A token that cannot go into a header counts as missing, as on the API
    // path: it is never sent.
    void token_gone_before_a_send_stops_the_loop_data() {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::newRow("removed") << std::optional<QString>();
        QTest::newRow("line break") << std::optional(QStringLiteral("abc\r\nX-Injected: 1"));
        QTest::newRow("bare line feed") << std::optional(QStringLiteral("abc\nX-Injected: 1"));
    }
    void token_gone_before_a_send_stops_the_loop() {
        QFETCH(std::optional<QString>, token);
        Rig rig;
        rig.server.script(QStringLiteral("sync"), sync_json(R"({"ok":true})"));
        rig.service->start(QString(), 0);
        QTRY_COMPARE(rig.connected->size(), 1);
        // The first poll was answered quickly with nothing new, so the next is about a second
        // away. The token changes in that gap, which shows that the service asks the client for it
        // before each send and keeps no copy from start().
        rig.api->set_token(token);
        QTRY_COMPARE(rig.auth->size(), 1);
        QCOMPARE(rig.auth->at(0).at(0).toString(), SIGN_IN_AGAIN);
        QVERIFY(!rig.service->is_running());
        QCOMPARE(rig.syncs().size(), size_t(1));
    }

    void stop_during_long_poll_aborts_and_silences() {
        Rig rig;
        rig.server.script(QStringLiteral("sync"),
                          std::vector{sync_json(R"({"ok":true,"messages":[{"id":7}]})", 1500),
                                      sync_json(R"({"ok":true,"messages":[{"id":8}]})")});
        rig.service->start(QString(), 0);
        QTRY_COMPARE(rig.syncs().size(), size_t(1));
        QTRY_VERIFY(rig.in_flight() != nullptr);
        // A guarded pointer becomes null when the reply is deleted, so the test can follow its end
        // without touching freed memory.
        QPointer<QNetworkReply> reply = rig.in_flight();
        const int before = rig.signal_total();

        rig.service->stop();
        QVERIFY(!rig.service->is_running());
        // stop() aborts the reply but leaves its deletion to the event loop. That is why it can
        // still be examined here and is gone only further down.
        QVERIFY(reply);
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);

        // Let the held reply come and go: nothing may reach the spies.
        spin_event_loop(1800);
        QCOMPARE(rig.signal_total(), before);
        QTRY_VERIFY(reply.isNull());
        // The message with id 7 was never taken in, so the cursor did not move.
        QCOMPARE(rig.service->last_message_id(), qint64(0));

        // A later start sends a fresh request and hears its reply.
        rig.service->start(QString(), 0);
        QTRY_COMPARE(rig.messages->size(), 1);
        QCOMPARE(compact(rig.messages->at(0).at(0).toJsonArray()), QByteArray(R"([{"id":8}])"));
        QVERIFY(rig.service->request_count() >= 2);
    }

    // Qt ends a poll that goes silent by aborting it; the closed reply holds
    // nothing to read, and the log says what happened in one line.
    void stalled_poll_times_out_without_reading() {
        Rig::Options o;
        o.wait = 1; // the shortest transfer time-out: 11 s
        Rig rig(o);
        const QByteArray held = R"({"ok":true,"messages":[{"id":9}],"last_message_id":9})";
        // Half of the body goes out at once, then nothing for 20 seconds. The 11-second time-out
        // comes first, so the service has part of a reply that it must not use.
        rig.server.script(QStringLiteral("sync"),
                          std::vector{ScriptedReply::stall(held, held.size() / 2, 20000),
                                      sync_json(R"({"ok":true,"last_message_id":3})")});
        // Any warning with text in it fails the test, including the one Qt prints when a closed
        // device is read.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        rig.service->start(QString(), 0);
        // The time-out takes 11 seconds, longer than the 5 seconds for which the plain macro
        // waits.
        QTRY_VERIFY_WITH_TIMEOUT(rig.diagnostics->size() >= 1, 20000);
        QCOMPARE(rig.diagnostic_texts().front(),
                 QStringLiteral("sync failed; retrying in 0.05s: timed out"));
        QCOMPARE(rig.connected->at(0).at(0).toBool(), false);
        QVERIFY(rig.messages->isEmpty());
        QVERIFY(rig.service->is_running());
        QCOMPARE(rig.service->last_message_id(), qint64(0));
        // The retry carries on normally.
        QTRY_COMPARE(rig.service->last_message_id(), qint64(3));
        QCOMPARE(rig.diagnostics->size(), 1);
    }

    void offline_reachability_reports_once_and_keeps_the_poll() {
        Rig rig;
        rig.service->network_reachability_changed(Reachability::Disconnected);
        QCOMPARE(rig.signal_total(), 0); // not running: ignored silently

        rig.server.script(QStringLiteral("sync"), sync_json(R"({"ok":true})", 1200));
        rig.service->start(QString(), 0);
        QTRY_VERIFY(rig.in_flight() != nullptr);
        QPointer<QNetworkReply> reply = rig.in_flight();
        // Starts the count from zero, so that the signals below belong to the reachability
        // changes.
        rig.connected->clear();
        // Four changes give four log lines but a single connected signal: Local and Site after
        // Disconnected do not count as being back online.
        for (const auto r : {Reachability::Disconnected, Reachability::Local, Reachability::Site,
                             Reachability::Disconnected}) {
            rig.service->network_reachability_changed(r);
        }
        QCOMPARE(rig.connected->size(), 1);
        QCOMPARE(rig.connected->at(0).at(0).toBool(), false);
        QCOMPARE(rig.diagnostic_texts().front(),
                 QStringLiteral("Windows network reachability changed: Disconnected"));
        QCOMPARE(rig.diagnostics->size(), 4);
        // The pending request runs on and its reply is used.
        QVERIFY(reply && !reply->isFinished());
        QTRY_COMPARE(rig.connected->size(), 2);
        QCOMPARE(rig.connected->at(1).at(0).toBool(), true);
    }

    void online_reachability_cuts_a_backoff_short() {
        Rig::Options o;
        // One long delay, so that a second request within the test can only come from the probe
        // and not from the retry timer.
        o.backoff = {30.0};
        Rig rig(o);
        rig.server.script(QStringLiteral("sync"),
                          std::vector{ScriptedReply::json(R"({"ok":false})", 500),
                                      sync_json(R"({"ok":true})", 50)});
        rig.service->start(QString(), 0);
        QTRY_COMPARE(rig.diagnostics->size(), 1);
        QVERIFY(rig.retry_timer()->isActive());
        QCOMPARE(rig.retry_timer()->interval(), 30000);

        rig.service->network_reachability_changed(Reachability::Online);
        // Called twice on purpose: the second call must not add a second probe. The exact count of
        // two requests below confirms it.
        rig.service->network_reachability_changed(Reachability::Online);
        QVERIFY(!rig.retry_timer()->isActive());
        QVERIFY(rig.probe_timer()->isActive());
        // The probe waits 100 ms in place of the remaining 30 seconds.
        QCOMPARE(rig.probe_timer()->interval(), 100);
        QTRY_COMPARE(rig.connected->size(), 2);
        QCOMPARE(rig.connected->at(1).at(0).toBool(), true);
        const auto syncs = rig.syncs();
        QCOMPARE(syncs.size(), size_t(2));
        QCOMPARE(syncs[0].query_value(QStringLiteral("wait")), QStringLiteral("3"));
        // The probe asks for the shortest wait, so the server answers soon and the connection is
        // known to be back without a long poll.
        QCOMPARE(syncs[1].query_value(QStringLiteral("wait")), QStringLiteral("1"));
        QCOMPARE(rig.diagnostic_texts().mid(1),
                 (QStringList{"Windows network reachability changed: Online",
                              "Windows network reachability changed: Online"}));
        // The probe's success returns to the normal wait.
        QTRY_COMPARE(rig.syncs().size(), size_t(3));
        QCOMPARE(rig.syncs()[2].query_value(QStringLiteral("wait")), QStringLiteral("3"));
    }

    // With a request in flight its reply will show the state of the connection anyway, so both
    // changes are only logged and no probe is set.
    void online_reachability_during_a_poll_changes_nothing() {
        Rig rig;
        rig.server.script(QStringLiteral("sync"), sync_json(R"({"ok":true})", 600));
        rig.service->start(QString(), 0);
        QTRY_VERIFY(rig.in_flight() != nullptr);
        rig.service->network_reachability_changed(Reachability::Online);
        rig.service->network_reachability_changed(Reachability::Unknown);
        QVERIFY(!rig.probe_timer()->isActive());
        QTRY_COMPARE(rig.connected->size(), 1);
        QCOMPARE(rig.syncs().size(), size_t(1));
        QCOMPARE(rig.diagnostic_texts(),
                 (QStringList{"Windows network reachability changed: Online",
                              "Windows network reachability changed: Unknown"}));
    }
};

// The service needs an event loop but no windows, so the tests run without a display. The include
// below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(SyncServiceTest)
#include "test_sync_service.moc"
