/*
 * Feeds login and profile replies, single updates and a reset into the session state, then
 * compares its getters and the signals it emits. A reply replaces the whole session and announces
 * session, unread count and status in that order even if nothing changed; a single update
 * announces its own value. SignalLog merges the three signals into one list to show their order,
 * while QSignalSpy records one signal by itself.
 */
#include "app/readers/json_values.h"
#include "app/state/app_state.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {
// Text that does not parse gives an empty object instead of an error, so a typo in a literal looks
// like a reply with no fields.
QJsonObject object(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

// Records every signal of one AppState in the order it was emitted.
class SignalLog : public QObject {
public:
    // Passing this as context ties the connections to the log, so they end with it. Signals
    // emitted before construction are not recorded.
    explicit SignalLog(AppState& state) {
        connect(&state, &AppState::session_changed, this,
                [this] { entries << QStringLiteral("session"); });
        connect(&state, &AppState::unread_changed, this,
                [this](int n) { entries << QStringLiteral("unread:%1").arg(n); });
        connect(&state, &AppState::status_changed, this,
                [this](const QString& s) { entries << QStringLiteral("status:") + s; });
    }
    QStringList take() { return std::exchange(entries, {}); }
    QStringList entries;
};

// The values differ from the defaults of an empty session, so a field that is not replaced or
// cleared shows up.
const char* FULL_LOGIN = R"({"token": "tok-A", "user": {"id": 4, "name": "Ali",
    "status": "online"}, "workspace": {"id": 2, "role": "admin"},
    "permissions": {"assign": true}, "total_unread": 3})";
} // namespace

class AppStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void starts_empty() {
        AppState state;
        QCOMPARE(state.token(), QString());
        QCOMPARE(state.user().status, QStringLiteral("offline"));
        QCOMPARE(state.workspace().role, QStringLiteral("operator"));
        QVERIFY(state.permissions().isEmpty());
        QCOMPARE(state.total_unread(), 0);
    }

    // Every replacement announces all three, in this order, changed or not.
    void replacements_emit_in_order_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("full login")
            << FULL_LOGIN << QStringList{"session", "unread:3", "status:online"};
        QTest::newRow("login without user")
            << R"({"token": "t"})" << QStringList{"session", "unread:0", "status:offline"};
        // Numeric text is accepted as a number, and null below counts as 0; a missing user gives
        // the offline status.
        QTest::newRow("unread as text")
            << R"({"total_unread": "7"})" << QStringList{"session", "unread:7", "status:offline"};
        QTest::newRow("unread null")
            << R"({"total_unread": null})" << QStringList{"session", "unread:0", "status:offline"};
    }
    void replacements_emit_in_order() {
        QFETCH(QString, reply);
        QFETCH(QStringList, expected);
        AppState state;
        SignalLog log(state);
        // The temporary byte array lives until the end of this statement, by which time object has
        // parsed it.
        const QJsonObject payload = object(reply.toUtf8().constData());
        state.apply_login(payload);
        QCOMPARE(log.take(), expected);
        // The same reply again is announced again.
        state.apply_login(payload);
        QCOMPARE(log.take(), expected);
    }

    void login_without_user_gives_default_user() {
        AppState state;
        state.apply_login(object(FULL_LOGIN));
        // The second login replaces the first rather than merging with it: with no user or
        // workspace in the reply, both go back to their defaults.
        state.apply_login(object(R"({"token": "t2"})"));
        QCOMPARE(state.token(), QStringLiteral("t2"));
        QCOMPARE(state.user().id, qint64(0));
        QCOMPARE(state.user().name, QString());
        QCOMPARE(state.user().email, QString());
        QVERIFY(state.user().avatar.isNull());
        QCOMPARE(state.user().status, QStringLiteral("offline"));
        QCOMPARE(state.workspace().id, qint64(0));
        QVERIFY(state.permissions().isEmpty());
    }

    void permissions_follow_truth() {
        AppState state;
        state.apply_login(object(R"({"permissions": {"zero": 0, "text_zero": "0"}})"));
        // Truth follows the value's type: the number 0 is false, while the non-empty text "0" is
        // true. The fallbacks are the opposite of the expected results, so a missing key fails
        // too.
        QCOMPARE(state.permissions().value("zero", true), false);
        QCOMPARE(state.permissions().value("text_zero", false), true);
    }

    void apply_me_keeps_the_given_token() {
        AppState state;
        SignalLog log(state);
        // A token inside the reply is ignored in favour of the argument; the second call shows
        // that a reply without one works too.
        state.apply_me(object(R"({"token": "from-reply", "user": {"id": 8, "status": "online"},
                                  "total_unread": 2})"),
                       QStringLiteral("held-token"));
        QCOMPARE(state.token(), QStringLiteral("held-token"));
        QCOMPARE(state.user().id, qint64(8));
        QCOMPARE(log.take(), (QStringList{"session", "unread:2", "status:online"}));
        state.apply_me(object(R"({"user": {"id": 8}})"), QStringLiteral("other"));
        QCOMPARE(state.token(), QStringLiteral("other"));
    }

    void malformed_reply_keeps_the_session_and_emits_nothing() {
        AppState state;
        state.apply_login(object(FULL_LOGIN));
        SignalLog log(state);
        // The id cannot be read as a number, so the reply is rejected before anything is stored.
        // It also has no token, so a partly applied reply could have lost tok-A.
        QVERIFY_THROWS_EXCEPTION(ReplyValueError,
                                 state.apply_login(object(R"({"user": {"id": "abc"}})")));
        QVERIFY(log.entries.isEmpty());
        QCOMPARE(state.token(), QStringLiteral("tok-A"));
    }

    void set_unread_emits_only_on_change_data() {
        QTest::addColumn<QList<qint64>>("calls");
        QTest::addColumn<QList<int>>("emitted");
        QTest::addColumn<int>("total");
        // Clamping comes before the comparison: -3 becomes 0, equals the current count and stays
        // silent, whereas 4 followed by -1 emits 4 and then 0.
        QTest::newRow("negative at zero") << QList<qint64>{-3} << QList<int>{} << 0;
        QTest::newRow("same twice") << QList<qint64>{5, 5} << QList<int>{5} << 5;
        QTest::newRow("up and down") << QList<qint64>{5, 2, 0, 0} << QList<int>{5, 2, 0} << 0;
        QTest::newRow("negative clamps to zero") << QList<qint64>{4, -1} << QList<int>{4, 0} << 0;
    }
    void set_unread_emits_only_on_change() {
        QFETCH(QList<qint64>, calls);
        QFETCH(QList<int>, emitted);
        AppState state;
        QSignalSpy spy(&state, &AppState::unread_changed);
        QSignalSpy others(&state, &AppState::session_changed);
        for (const qint64 v : calls) {
            state.set_unread(v);
        }
        QList<int> seen;
        for (const auto& args : spy) {
            seen << args.at(0).toInt();
        }
        QCOMPARE(seen, emitted);
        QTEST(state.total_unread(), "total");
        QCOMPARE(others.count(), 0);
    }

    void set_status_always_emits() {
        AppState state;
        state.apply_login(object(FULL_LOGIN));
        // Held across the calls to show that set_status edits the current user in place, so a
        // pointer taken earlier sees the new status. The text is not checked against a fixed list.
        const User* user = &state.user();
        QSignalSpy spy(&state, &AppState::status_changed);
        state.set_status(QStringLiteral("online"));
        state.set_status(QStringLiteral("online"));
        state.set_status(QStringLiteral("anything"));
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("online"));
        QCOMPARE(spy.at(2).at(0).toString(), QStringLiteral("anything"));
        QCOMPARE(user->status, QStringLiteral("anything"));
    }

    void clear_returns_to_the_empty_session() {
        AppState state;
        state.apply_login(object(FULL_LOGIN));
        // Attached after the login, so the log holds just the signals of the reset.
        SignalLog log(state);
        QSignalSpy session(&state, &AppState::session_changed);
        QSignalSpy unread(&state, &AppState::unread_changed);
        QSignalSpy status(&state, &AppState::status_changed);
        state.clear();
        QCOMPARE(log.take(), (QStringList{"session", "unread:0", "status:offline"}));
        QCOMPARE(session.count(), 1);
        QCOMPARE(unread.count(), 1);
        QCOMPARE(status.count(), 1);
        QCOMPARE(state.token(), QString());
        QCOMPARE(state.user().status, QStringLiteral("offline"));
        QCOMPARE(state.user().id, qint64(0));
        QCOMPARE(state.workspace().role, QStringLiteral("operator"));
        QVERIFY(state.permissions().isEmpty());
        QCOMPARE(state.total_unread(), 0);
    }
};

QTEST_GUILESS_MAIN(AppStateTest)
#include "test_app_state.moc"
