/*
 * Feeds made-up server replies to a ConversationListModel and checks both what it then holds and
 * which model signals it sent on the way. A reply is always the whole list: apply() compares it
 * with the rows held, and the tests expect the smallest set of signals that gets from one to the
 * other. Each test has its own model, so no rows carry over; the shared config supplies only the
 * site address. Where signals matter, the counter is usually attached after the first apply(), so
 * that the reset which fills an empty model stays out of the counts.
 */
#include "app/conversation/conversation_drafts.h"
#include "app/models/conversation_list_model.h"
#include "app/pages/conversations/conversation_row_content.h"
#include "support/model_check.h"
#include "support/page_look.h"

#include <QJsonArray>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// The time of the last message is the same in every record, so two calls with equal arguments give
// equal objects. The tests of silent polls depend on that: a repeated reply must differ in
// nothing.
QJsonObject conversation(int id, const QString& body = QStringLiteral("hello"), int unread = 0) {
    return QJsonObject{{"id", id},
                       {"visitor_name", QStringLiteral("Visitor %1").arg(id)},
                       {"last_body", body},
                       {"unread", unread},
                       {"last_message_at", "2025-05-15 09:00:00"}};
}

// The order of the ids is the order of the reply, and so the row order the model is expected to
// take.
QJsonArray conversations(std::initializer_list<int> ids) {
    QJsonArray list;
    for (int id : ids) {
        list.append(conversation(id));
    }
    return list;
}

// Runs to conversation_count() and not rowCount(), which also counts the loading row; that row has
// no record to read an id from.
QList<int> ids_of(const ConversationListModel& model) {
    QList<int> ids;
    for (int i = 0; i < model.conversation_count(); ++i) {
        ids << model.record(i).value("id").toInt();
    }
    return ids;
}

// Every structural and content signal of the model, counted.
struct Signals {
    // The spies start counting when a Signals object is built and are never cleared, so every
    // later check in a test sees the running total since that point.
    QSignalSpy data_changed;
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy layout_changed;
    QSignalSpy reset;

    explicit Signals(ConversationListModel& model)
        : data_changed(&model, &QAbstractItemModel::dataChanged)
        , inserted(&model, &QAbstractItemModel::rowsInserted)
        , removed(&model, &QAbstractItemModel::rowsRemoved)
        , layout_changed(&model, &QAbstractItemModel::layoutChanged)
        , reset(&model, &QAbstractItemModel::modelReset) {}

    // Rows named by dataChanged, in signal order.
    QList<int> changed_rows() const {
        // Each range is written out row by row, so a test does not depend on how the model groups
        // neighbours: one signal for 4 to 5 and two single-row signals both give 4, 5. A row
        // repainted twice is listed twice, which lets the tests catch needless repaints.
        QList<int> rows;
        for (const QList<QVariant>& call : data_changed) {
            const auto from = call.at(0).value<QModelIndex>().row();
            const auto to = call.at(1).value<QModelIndex>().row();
            for (int r = from; r <= to; ++r) {
                rows << r;
            }
        }
        return rows;
    }
    // Adds up the four kinds of structural signal, so a total of 0 proves that no rows came, went,
    // moved or were reset. dataChanged is left out because it only repaints.
    int structural() const {
        return int(inserted.size() + removed.size() + layout_changed.size() + reset.size());
    }
};

} // namespace

class ConversationListModelTest : public QObject {
    Q_OBJECT

    AppConfig config_;

private Q_SLOTS:
    // The address has a path of its own, /app/, which the picture test needs to see that relative
    // paths are resolved below it.
    void initTestCase() { config_.site_base_url = QStringLiteral("https://site.example/app/"); }

    // The counter is attached before the first reply here, so that reply's reset is counted. The
    // structural total must still be 1 after two more polls, which shows that they added nothing.
    void first_reply_resets_then_unchanged_polls_are_silent() {
        ConversationListModel model(conversation_row_presenter(config_));
        check_model(&model);
        Signals spy(model);
        const QStringList wanted = model.apply(conversations({1, 2, 3}), "2025-05-15 09:30:00");
        QVERIFY(wanted.isEmpty());
        QCOMPARE(spy.reset.size(), 1);
        QCOMPARE(ids_of(model), (QList<int>{1, 2, 3}));
        // `now` moves every poll; within the same day nothing changes on screen.
        model.apply(conversations({1, 2, 3}), "2025-05-15 09:30:03");
        model.apply(conversations({1, 2, 3}), "2025-05-15 09:30:06");
        QCOMPARE(spy.structural(), 1);
        QVERIFY(spy.data_changed.isEmpty());
        // The newest server time is readable from the record although no dataChanged was sent for
        // it, so a reader that needs it must ask for the record again and not wait for a signal.
        QCOMPARE(model.record(0).value("server_now").toString(), "2025-05-15 09:30:06");
    }

    // A row says when its conversation has a draft, from the drafts store:
    // a draft that comes or goes repaints only its row, and rows that come
    // later read it too; polls leave the mark alone.
    void drafts_mark_their_rows() {
        // Declared before the model, which is handed its address. Locals are destroyed in reverse
        // order, so the store outlives the model.
        ConversationDrafts drafts(false);
        drafts.set(3, {QStringLiteral("Your refund for order 88421 is approved."), "reply"});
        ConversationListModel model(conversation_row_presenter(config_));
        check_model(&model);
        model.apply(conversations({1, 2, 3}), "");
        // The store is attached after the rows are in place, so rows already held must pick up the
        // draft that was set for conversation 3 beforehand.
        model.set_drafts(&drafts);
        QVERIFY(model.content(2).draft);
        QVERIFY(shown_text(model.index(2).data(Qt::AccessibleTextRole).toString())
                    .contains(u"پیش‌نویس"));
        QVERIFY(!model.content(0).draft && !model.content(1).draft);
        Signals spy(model);
        drafts.set(1, {QStringLiteral("سلام"), "note"});
        // Conversation 3 has a draft already, so editing its text changes nothing on the row. Of
        // the three calls only the first, for row 0, and the clear, for row 2, may repaint; a
        // repaint for the edit would give 0, 2, 2.
        drafts.set(3, {QStringLiteral("edited"), "reply"});
        drafts.clear(3);
        QCOMPARE(spy.changed_rows(), (QList<int>{0, 2}));
        QVERIFY(model.content(0).draft && !model.content(2).draft);
        model.apply(conversations({1, 2, 3}), "");
        QCOMPARE(spy.changed_rows(), (QList<int>{0, 2}));
        // No row stands for conversation 4 yet. Its mark has to be read when the next reply brings
        // the row in, while conversation 1, pushed from row 0 to row 1, keeps its own.
        drafts.set(4, {QStringLiteral("later"), "reply"});
        model.apply(conversations({4, 1, 2, 3}), "");
        QVERIFY(model.content(0).draft);
        QVERIFY(model.content(1).draft);
    }

    void changed_records_repaint_only_their_rows() {
        ConversationListModel model(conversation_row_presenter(config_));
        check_model(&model);
        QJsonArray list;
        // Ids start at 1 and rows at 0, so conversation n is in row n - 1: the records replaced
        // below at 4, 5 and 30 are conversations 5, 6 and 31.
        for (int id = 1; id <= 50; ++id) {
            list.append(conversation(id));
        }
        model.apply(list, {});
        Signals spy(model);
        list[4] = conversation(5, "new message", 1);
        list[5] = conversation(6, "another", 2);
        list[30] = conversation(31, "third", 1);
        // A field no row shows changes the record but paints nothing.
        QJsonObject quiet = conversation(40);
        quiet.insert("updated_at", "2025-05-15 09:31:00");
        list[39] = quiet;
        model.apply(list, {});
        QCOMPARE(spy.structural(), 0);
        QCOMPARE(spy.changed_rows(), (QList<int>{4, 5, 30}));
        QCOMPARE(shown_text(model.content(4).preview), "new message");
        // The record is replaced even though row 39 was not repainted: what decides on a repaint
        // is the content shown, not whether the record is equal.
        QCOMPARE(model.record(39).value("updated_at").toString(), "2025-05-15 09:31:00");
    }

    // A new conversation on top, one gone, one moved: rows that stay keep
    // their identity, so the view's current row follows its conversation.
    void order_follows_the_reply_and_rows_keep_their_identity() {
        ConversationListModel model(conversation_row_presenter(config_));
        check_model(&model);
        model.apply(conversations({1, 2, 3, 4}), {});
        QPersistentModelIndex focused = model.index(2); // conversation 3
        QPersistentModelIndex gone = model.index(1);    // conversation 2
        Signals spy(model);
        // From 1, 2, 3, 4 the model drops 2, adds 9 and puts 3 before 1. That is one removal, one
        // insertion and one layout change, and a reset would fail the test because it invalidates
        // persistent indexes.
        model.apply(conversations({9, 3, 1, 4}), {});
        QCOMPARE(ids_of(model), (QList<int>{9, 3, 1, 4}));
        QCOMPARE(spy.reset.size(), 0);
        QCOMPARE(spy.removed.size(), 1);
        QCOMPARE(spy.inserted.size(), 1);
        QCOMPARE(spy.layout_changed.size(), 1);
        QVERIFY(focused.isValid());
        // Conversation 3 was in row 2 and is now in row 1, below the new 9. The persistent index
        // has to be carried along through all three steps to end there.
        QCOMPARE(focused.row(), 1);
        QVERIFY(!gone.isValid());
    }

    // The loading row stands below the conversations whatever a reply moves.
    void the_loading_row_stays_last() {
        ConversationListModel model(conversation_row_presenter(config_));
        check_model(&model);
        model.apply(conversations({1, 2, 3}), {});
        model.set_loading_more(true);
        // Three conversations and the loading row make four rows, while conversation_count()
        // leaves the loading row out.
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.conversation_count(), 3);
        QVERIFY(model.is_loading_row(3));
        QVERIFY(!model.is_loading_row(2));
        QCOMPARE(model.data(model.index(3)), QVariant());
        // Taken as persistent indexes so that the reply below must move them: the loading row goes
        // from 3 to 5 as two conversations are added, and conversation 1 goes from 0 to 1 as 3
        // passes it.
        QPersistentModelIndex loading = model.index(3);
        QPersistentModelIndex first = model.index(0);
        model.apply(conversations({3, 1, 2, 4, 5}), {});
        QCOMPARE(ids_of(model), (QList<int>{3, 1, 2, 4, 5}));
        QVERIFY(model.is_loading_row(5));
        QCOMPARE(loading.row(), 5);
        QCOMPARE(first.row(), 1);
        // None of the held conversations is in this reply, yet the loading row has to survive the
        // change and stand right below the single one left.
        model.apply(conversations({7}), {});
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(model.is_loading_row(1));
        model.set_loading_more(false);
        // Turning it off a second time must not take away another row: the conversation in row 0
        // has to remain.
        model.set_loading_more(false);
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(!model.is_loading_row(1));
    }

    void a_reply_without_any_known_row_resets() {
        ConversationListModel model(conversation_row_presenter(config_));
        check_model(&model);
        model.apply(conversations({1, 2}), {});
        Signals spy(model);
        // With no id in common there is no row whose identity is worth keeping, so one reset
        // replaces everything. The structural total of 1 shows that no removals or insertions came
        // with it.
        model.apply(conversations({5, 6, 7}), {});
        QCOMPARE(spy.reset.size(), 1);
        QCOMPARE(spy.structural(), 1);
        // An empty reply shares no row with the three held and so resets too. The same reply to a
        // model that is already empty must stay silent, which keeps the count at 2 below.
        model.apply(QJsonArray(), {});
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(spy.reset.size(), 2);
        model.apply(QJsonArray(), {});
        QCOMPARE(spy.reset.size(), 2);
    }

    void time_labels_follow_the_server_date() {
        ConversationListModel model(conversation_row_presenter(config_));
        check_model(&model);
        // Conversation 2 brings a label of its own, which is shown as it came, while the label of
        // conversation 1 is worked out from its last message and the server's time.
        QJsonObject given = conversation(2);
        given.insert("time_label", "09:00");
        model.apply(QJsonArray{conversation(1), given}, "2025-05-15 23:59:58");
        QCOMPARE(shown_text(model.content(0).time), "09:00");
        Signals spy(model);
        // Three seconds later the server's date is the next day, so the label worked out for row 0
        // turns from 09:00 into Yesterday. Row 1 keeps its given label and must not repaint.
        model.apply(QJsonArray{conversation(1), given}, "2025-05-16 00:00:01");
        QCOMPARE(spy.changed_rows(), QList<int>{0});
        QCOMPARE(shown_text(model.content(0).time), "Yesterday");
        QCOMPARE(shown_text(model.content(1).time), "09:00");
    }

    void entries_that_are_not_objects_and_odd_ids() {
        ConversationListModel model(conversation_row_presenter(config_));
        check_model(&model);
        // Six entries leave three rows: the number, the string and the null are skipped, while the
        // second record with id 1 and the one without an id get rows of their own.
        QJsonArray list{conversation(1),
                        5,
                        "x",
                        QJsonValue(),
                        conversation(1, "again"),
                        QJsonObject{{"visitor_name", "no id"}}};
        model.apply(list, {});
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(shown_text(model.content(1).preview), "again");
        QCOMPARE(shown_text(model.content(2).reference), "#C-");
        Signals spy(model);
        // The same reply again must match up row by row even with a repeated id and a missing one;
        // pairing both records of id 1 with one row would show up here as a signal.
        model.apply(list, {});
        QCOMPARE(spy.structural(), 0);
        QVERIFY(spy.data_changed.isEmpty());
    }

    void records_carry_the_server_time_only_when_the_reply_had_one() {
        ConversationListModel model(conversation_row_presenter(config_));
        check_model(&model);
        model.apply(conversations({1}), {});
        QVERIFY(!model.record(0).contains("server_now"));
        // Compared as a whole object, so the model may add nothing to a record when the reply came
        // without a time.
        QCOMPARE(model.data(model.index(0), ConversationListModel::RecordRole).toJsonObject(),
                 conversation(1));
        model.apply(conversations({1}), "2025-05-15 09:00:00");
        QCOMPARE(model.record(0).value("server_now").toString(), "2025-05-15 09:00:00");
        QCOMPARE(shown_text(model.data(model.index(0), Qt::DisplayRole).toString()), "Visitor 1");
        QVERIFY(shown_text(model.data(model.index(0), Qt::AccessibleTextRole).toString())
                    .contains("hello"));
    }

    // apply() returns the picture addresses it wants fetched, and picture_ready() tells it that
    // one has arrived. The test plays the part of the fetcher between the two.
    void pictures_are_asked_for_once_and_repaint_their_rows() {
        ConversationListModel model(conversation_row_presenter(config_));
        check_model(&model);
        auto with_picture = [](int id, const QString& path) {
            QJsonObject record = conversation(id);
            record.insert("visitor_avatar", path);
            return record;
        };
        const QString a = "https://site.example/app/a.png";
        QStringList wanted = model.apply(
            QJsonArray{with_picture(1, "a.png"), with_picture(2, "/a.png"), conversation(3)}, {});
        // Both spellings, a.png and /a.png, lead to the same address below the site's base, so it
        // is asked for once although two rows want it.
        QCOMPARE(wanted, QStringList{a});
        wanted = model.apply(
            QJsonArray{with_picture(1, "a.png"), with_picture(2, "/a.png"), conversation(3)}, {});
        // picture_ready() has not been called yet, so this also shows that a picture still on its
        // way is not asked for again at every poll.
        QVERIFY(wanted.isEmpty());
        wanted = model.apply(QJsonArray{with_picture(1, "a.png"), with_picture(2, "/a.png"),
                                        with_picture(3, "b.png")},
                             {});
        QCOMPARE(wanted, QStringList{"https://site.example/app/b.png"});
        Signals spy(model);
        // One address repaints both rows that use it, while row 2, which waits for b.png, is left
        // alone.
        model.picture_ready(a);
        QCOMPARE(spy.changed_rows(), (QList<int>{0, 1}));
    }
};

QTEST_MAIN(ConversationListModelTest)
#include "test_conversation_list_model.moc"
