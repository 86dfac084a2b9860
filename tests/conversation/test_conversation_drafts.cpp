// Drafts per conversation in the settings store: kept for the signed-in
// workspace and operator, read again by the next run, and kept apart from
// every other workspace and operator; demo mode writes nothing.

#include "app/conversation/conversation_drafts.h"
#include "app/state/app_state.h"
#include "support/isolation.h"

#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

// The two ids make up the scope that drafts are stored under: login(3, 5) leads to keys such as
// drafts/3/5/7/text.
QJsonObject login(qint64 workspace, qint64 user) {
    return QJsonObject{{"token", "t"},
                       {"user", QJsonObject{{"id", user}, {"name", "Sara"}}},
                       {"workspace", QJsonObject{{"id", workspace}}}};
}

} // namespace

class ConversationDraftsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kept_per_conversation_and_read_by_the_next_run() {
        // Declared first so that it is destroyed last, after the drafts objects that may still
        // write settings as they go.
        IsolatedEnvironment env;
        AppState state;
        state.apply_login(login(3, 5));
        {
            ConversationDrafts drafts(true);
            drafts.set_scope(state.scope_key());
            QSignalSpy changed(&drafts, &ConversationDrafts::changed);
            drafts.set(7, {QStringLiteral("Your refund for order 88421 is approved."), "reply"});
            drafts.set(8, {QStringLiteral("یادداشت برای تیم"), "note"});
            drafts.set(9, {QStringLiteral("  \n "), "note"}); // blanks keep nothing
            drafts.set(0, {QStringLiteral("no conversation"), "reply"});
            drafts.set(7, {QStringLiteral("Your refund for order 88421 is approved."), "reply"});
            // Five calls but two signals: the blank text, conversation 0 and the repeated
            // identical draft for 7 change nothing and so announce nothing.
            QCOMPARE(changed.size(), 2);
            QVERIFY(drafts.has(7) && drafts.has(8) && !drafts.has(9) && !drafts.has(0));
            QCOMPARE(drafts.draft(8).mode, QStringLiteral("note"));
            QCOMPARE(drafts.draft(10), Draft{});
            // Written after a pause, not at every change.
            QVERIFY(!QSettings().contains("drafts/3/5/7/text"));
            QTRY_VERIFY(QSettings().contains("drafts/3/5/7/text"));
            // Changed just before the scope closes, with no flush and no wait. The next run can
            // only read this text if destroying the object writes what is still pending.
            drafts.set(8, {QStringLiteral("یادداشت برای تیم، کامل"), "note"});
        }
        ConversationDrafts next_run(true);
        next_run.set_scope(state.scope_key());
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(next_run.draft(7),
                 (Draft{QStringLiteral("Your refund for order 88421 is approved."), "reply"}));
        QCOMPARE(next_run.draft(8), (Draft{QStringLiteral("یادداشت برای تیم، کامل"), "note"}));
        next_run.clear(7);
        // Removal is checked right away, so it is flushed instead of waiting for the pause.
        // Conversation 8 must keep its entry.
        next_run.flush();
        QVERIFY(!QSettings().contains("drafts/3/5/7/text"));
        QVERIFY(QSettings().contains("drafts/3/5/8/text"));
    }

    // Another operator or workspace signing in sees none of them; the first
    // finds them again.
    void another_session_sees_none() {
        IsolatedEnvironment env;
        AppState state;
        ConversationDrafts drafts(true);
        // As the main window hands it over at every session.
        connect(&state, &AppState::session_changed, &drafts,
                [&] { drafts.set_scope(state.scope_key()); });
        state.apply_login(login(3, 5));
        drafts.set(7, {QStringLiteral("for Sara's visitor"), "reply"});
        // Created after the draft is set, so the one signal counted below comes from the change of
        // operator alone.
        QSignalSpy changed(&drafts, &ConversationDrafts::changed);
        state.apply_login(login(3, 6));
        QVERIFY(!drafts.has(7));
        QCOMPARE(changed.size(), 1);
        state.apply_login(login(4, 5));
        QVERIFY(!drafts.has(7));
        state.clear();
        // Uses conversation 7 again on purpose: if a signed-out draft were stored under the
        // previous scope, it would replace the text compared below.
        drafts.set(7, {QStringLiteral("signed out"), "reply"});
        state.apply_login(login(3, 5));
        QCOMPARE(drafts.draft(7).text, QStringLiteral("for Sara's visitor"));
    }

    void demo_mode_writes_nothing() {
        IsolatedEnvironment env;
        AppState state;
        state.apply_login(login(1, 2));
        {
            ConversationDrafts drafts(false);
            drafts.set_scope(state.scope_key());
            drafts.set(7, {QStringLiteral("sample"), "reply"});
            // Drafts still work in memory when the constructor is given false; only the storing is
            // left out.
            QVERIFY(drafts.has(7));
        }
        // Checked after the object is gone, so a write made during its destruction would be
        // noticed too.
        QVERIFY(QSettings().allKeys().isEmpty());
        ConversationDrafts next_run(false);
        next_run.set_scope(state.scope_key());
        QVERIFY(!next_run.has(7));
    }
};

QTEST_MAIN(ConversationDraftsTest)
#include "test_conversation_drafts.moc"
