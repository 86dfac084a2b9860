#include "app/models/conversation_list_model.h"
#include "app/models/conversation_row_content.h"
#include "app/styles/palette.h"
#include "support/model_check.h"
#include "support/page_look.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

QJsonObject object(const QString& json) {
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// One named field of a row's content as text.
QString field(const ConversationRowContent& row, const QString& name) {
    const QHash<QString, QString> fields{
        {"title", row.title},
        {"avatar_name", row.avatar_name},
        {"avatar_url", row.avatar_url},
        {"online", row.online ? "yes" : "no"},
        {"channel", row.channel},
        {"phone", row.phone},
        {"preview", row.preview},
        {"bot", row.bot_text + (row.bot_soft_blue ? " / softBlue" : " / amber")},
        {"assignee", row.assignee},
        {"inbox", row.inbox},
        {"priority",
         row.priority_text + " / " + (row.priority_dot ? row.priority_colour : "no dot")},
        {"time", row.time},
        {"unread", QString::number(row.unread)},
        {"reference", row.reference},
    };
    return shown_text(fields.value(name, "?" + name));
}

QJsonObject conversation(int id, const QString& body = QStringLiteral("hello"), int unread = 0) {
    return QJsonObject{{"id", id},
                       {"visitor_name", QStringLiteral("Visitor %1").arg(id)},
                       {"last_body", body},
                       {"unread", unread},
                       {"last_message_at", "2025-05-15 09:00:00"}};
}

QJsonArray conversations(std::initializer_list<int> ids) {
    QJsonArray list;
    for (int id : ids) {
        list.append(conversation(id));
    }
    return list;
}

QList<int> ids_of(const ConversationListModel& model) {
    QList<int> ids;
    for (int i = 0; i < model.rowCount(); ++i) {
        ids << model.record(i).value("id").toInt();
    }
    return ids;
}

// Every structural and content signal of the model, counted.
struct Signals {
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
    int structural() const {
        return int(inserted.size() + removed.size() + layout_changed.size() + reset.size());
    }
};

} // namespace

class ConversationListModelTest : public QObject {
    Q_OBJECT

    AppConfig config_;

private Q_SLOTS:
    void initTestCase() { config_.site_base_url = QStringLiteral("https://site.example/app/"); }

    void row_content_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString danger = QString::fromLatin1(DANGER);
        QTest::newRow("no visitor_name: title") << "{}"
                                                << ""
                                                << "title"
                                                << "بازدیدکننده مهمان";
        QTest::newRow("no visitor_name: initials from") << "{}"
                                                        << ""
                                                        << "avatar_name"
                                                        << "بازدیدکننده";
        QTest::newRow("empty visitor_name") << R"({"visitor_name": ""})"
                                            << ""
                                            << "title"
                                            << "بازدیدکننده مهمان";
        QTest::newRow("no channel") << R"({"channel": null})"
                                    << ""
                                    << "channel"
                                    << "web";
        QTest::newRow("no phone") << "{}"
                                  << ""
                                  << "phone"
                                  << "—";
        QTest::newRow("no assignee") << "{}"
                                     << ""
                                     << "assignee"
                                     << "مسئول: تخصیص‌داده‌نشده";
        QTest::newRow("assignee") << R"({"assigned_name": "Sara Ahmadi"})"
                                  << ""
                                  << "assignee"
                                  << "مسئول: Sara Ahmadi";
        QTest::newRow("no inbox") << "{}"
                                  << ""
                                  << "inbox"
                                  << "صندوق: —";
        QTest::newRow("reference from id 57") << R"({"id": 57})"
                                              << ""
                                              << "reference"
                                              << "#C-57";
        QTest::newRow("reference as given") << R"({"id": 57, "ticket_id": "#T-9"})"
                                            << ""
                                            << "reference"
                                            << "#T-9";
        QTest::newRow("priority in any case") << R"({"priority": "hIGH"})"
                                              << ""
                                              << "priority"
                                              << "زیاد / " + danger;
        QTest::newRow("priority medium") << R"({"priority": "Medium"})"
                                         << ""
                                         << "priority"
                                         << "متوسط / " + QString::fromLatin1(WARNING);
        QTest::newRow("priority low") << R"({"priority": "low"})"
                                      << ""
                                      << "priority"
                                      << "کم / " + QString::fromLatin1(SUCCESS);
        QTest::newRow("unknown priority") << R"({"priority": "urgent"})"
                                          << ""
                                          << "priority"
                                          << " / no dot";
        QTest::newRow("no priority") << "{}"
                                     << ""
                                     << "priority"
                                     << " / no dot";
        QTest::newRow("bot 0") << R"({"bot_active": 0})"
                               << ""
                               << "bot"
                               << "عادی / amber";
        QTest::newRow("bot 1 without a label") << R"({"bot_active": 1})"
                                               << ""
                                               << "bot"
                                               << "ربات هوش مصنوعی / softBlue";
        QTest::newRow("bot 2 without a label") << R"({"bot_active": "2"})"
                                               << ""
                                               << "bot"
                                               << "تحویل به اپراتور / amber";
        QTest::newRow("bot 7") << R"({"bot_active": 7})"
                               << ""
                               << "bot"
                               << "عادی / amber";
        QTest::newRow("bot label as given") << R"({"bot_active": 1, "bot_label": "AI Bot"})"
                                            << ""
                                            << "bot"
                                            << "AI Bot / softBlue";
        QTest::newRow("unread 0") << R"({"unread": 0})"
                                  << ""
                                  << "unread"
                                  << "0";
        QTest::newRow("unread as text") << R"({"unread": "4"})"
                                        << ""
                                        << "unread"
                                        << "4";
        QTest::newRow("unread in Persian digits") << R"({"unread": "۱۲"})"
                                                  << ""
                                                  << "unread"
                                                  << "12";
        QTest::newRow("unread negative") << R"({"unread": -3})"
                                         << ""
                                         << "unread"
                                         << "0";
        QTest::newRow("time label as given")
            << R"({"time_label": "دیروز", "last_message_at": "2025-05-15 09:00:00"})"
            << "2025-05-15 10:00:00"
            << "time"
            << "دیروز";
        QTest::newRow("time against the server's now")
            << R"({"last_message_at": "2025-05-14 23:59:00"})"
            << "2025-05-15 00:01:00"
            << "time"
            << "Yesterday";
        QTest::newRow("time against the record's own server_now")
            << R"({"last_message_at": "2025-03-02 08:00:00", "server_now": "2025-05-15 00:01:00"})"
            << ""
            << "time"
            << "Mar 02";
        QTest::newRow("time without any now") << R"({"last_message_at": "2025-03-02 08:05:00"})"
                                              << ""
                                              << "time"
                                              << "08:05";
        QTest::newRow("no time") << "{}"
                                 << ""
                                 << "time"
                                 << "";
        QTest::newRow("online by the flag rule") << R"({"visitor_online": "false"})"
                                                 << ""
                                                 << "online"
                                                 << "yes";
        QTest::newRow("offline") << R"({"visitor_online": 0})"
                                 << ""
                                 << "online"
                                 << "no";
        QTest::newRow("markup and references stay text")
            << R"({"visitor_name": "<b>Sara</b> &amp; co"})"
            << ""
            << "title"
            << "<b>Sara</b> & co";
        QTest::newRow("line breaks read as blanks")
            << R"({"visitor_name": "line one\nline two\r\nthree\u2028four"})"
            << ""
            << "title"
            << "line one line two  three four";
        QTest::newRow("picture path on the site") << R"({"visitor_avatar": "/avatars/v.png"})"
                                                  << ""
                                                  << "avatar_url"
                                                  << "https://site.example/app/avatars/v.png";
        QTest::newRow("no picture") << R"({"visitor_avatar": null})"
                                    << ""
                                    << "avatar_url"
                                    << "";
    }
    void row_content() {
        QFETCH(QString, record);
        QFETCH(QString, now);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(field(read_conversation_row(object(record), now, config_), name), expected);
    }

    void accessible_text_reads_the_row() {
        const ConversationRowContent row = read_conversation_row(
            object(R"({"id": 3, "visitor_name": "Sara", "unread": 2, "priority": "high"})"), "",
            config_);
        const QString text = row.accessible_text();
        for (const QString& part :
             {row.title, row.phone, row.bot_text, row.assignee, row.priority_text, row.reference}) {
            QVERIFY2(text.contains(part), qPrintable(part));
        }
        QVERIFY(shown_text(text).contains("2 پیام خوانده‌نشده"));
    }

    void first_reply_resets_then_unchanged_polls_are_silent() {
        ConversationListModel model(config_);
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
        QCOMPARE(model.record(0).value("server_now").toString(), "2025-05-15 09:30:06");
    }

    void changed_records_repaint_only_their_rows() {
        ConversationListModel model(config_);
        check_model(&model);
        QJsonArray list;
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
        QCOMPARE(model.record(39).value("updated_at").toString(), "2025-05-15 09:31:00");
    }

    // A new conversation on top, one gone, one moved: rows that stay keep
    // their identity, so the view's current row follows its conversation.
    void order_follows_the_reply_and_rows_keep_their_identity() {
        ConversationListModel model(config_);
        check_model(&model);
        model.apply(conversations({1, 2, 3, 4}), {});
        QPersistentModelIndex focused = model.index(2); // conversation 3
        QPersistentModelIndex gone = model.index(1);    // conversation 2
        Signals spy(model);
        model.apply(conversations({9, 3, 1, 4}), {});
        QCOMPARE(ids_of(model), (QList<int>{9, 3, 1, 4}));
        QCOMPARE(spy.reset.size(), 0);
        QCOMPARE(spy.removed.size(), 1);
        QCOMPARE(spy.inserted.size(), 1);
        QCOMPARE(spy.layout_changed.size(), 1);
        QVERIFY(focused.isValid());
        QCOMPARE(focused.row(), 1);
        QVERIFY(!gone.isValid());
    }

    void a_reply_without_any_known_row_resets() {
        ConversationListModel model(config_);
        check_model(&model);
        model.apply(conversations({1, 2}), {});
        Signals spy(model);
        model.apply(conversations({5, 6, 7}), {});
        QCOMPARE(spy.reset.size(), 1);
        QCOMPARE(spy.structural(), 1);
        model.apply(QJsonArray(), {});
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(spy.reset.size(), 2);
        model.apply(QJsonArray(), {});
        QCOMPARE(spy.reset.size(), 2);
    }

    void time_labels_follow_the_server_date() {
        ConversationListModel model(config_);
        check_model(&model);
        QJsonObject given = conversation(2);
        given.insert("time_label", "09:00");
        model.apply(QJsonArray{conversation(1), given}, "2025-05-15 23:59:58");
        QCOMPARE(shown_text(model.content(0).time), "09:00");
        Signals spy(model);
        model.apply(QJsonArray{conversation(1), given}, "2025-05-16 00:00:01");
        QCOMPARE(spy.changed_rows(), QList<int>{0});
        QCOMPARE(shown_text(model.content(0).time), "Yesterday");
        QCOMPARE(shown_text(model.content(1).time), "09:00");
    }

    void entries_that_are_not_objects_and_odd_ids() {
        ConversationListModel model(config_);
        check_model(&model);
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
        model.apply(list, {});
        QCOMPARE(spy.structural(), 0);
        QVERIFY(spy.data_changed.isEmpty());
    }

    void records_carry_the_server_time_only_when_the_reply_had_one() {
        ConversationListModel model(config_);
        check_model(&model);
        model.apply(conversations({1}), {});
        QVERIFY(!model.record(0).contains("server_now"));
        QCOMPARE(model.data(model.index(0), ConversationListModel::RecordRole).toJsonObject(),
                 conversation(1));
        model.apply(conversations({1}), "2025-05-15 09:00:00");
        QCOMPARE(model.record(0).value("server_now").toString(), "2025-05-15 09:00:00");
        QCOMPARE(shown_text(model.data(model.index(0), Qt::DisplayRole).toString()), "Visitor 1");
        QVERIFY(shown_text(model.data(model.index(0), Qt::AccessibleTextRole).toString())
                    .contains("hello"));
    }

    void pictures_are_asked_for_once_and_repaint_their_rows() {
        ConversationListModel model(config_);
        check_model(&model);
        auto with_picture = [](int id, const QString& path) {
            QJsonObject record = conversation(id);
            record.insert("visitor_avatar", path);
            return record;
        };
        const QString a = "https://site.example/app/a.png";
        QStringList wanted = model.apply(
            QJsonArray{with_picture(1, "a.png"), with_picture(2, "/a.png"), conversation(3)}, {});
        QCOMPARE(wanted, QStringList{a});
        wanted = model.apply(
            QJsonArray{with_picture(1, "a.png"), with_picture(2, "/a.png"), conversation(3)}, {});
        QVERIFY(wanted.isEmpty());
        wanted = model.apply(QJsonArray{with_picture(1, "a.png"), with_picture(2, "/a.png"),
                                        with_picture(3, "b.png")},
                             {});
        QCOMPARE(wanted, QStringList{"https://site.example/app/b.png"});
        Signals spy(model);
        model.picture_ready(a);
        QCOMPARE(spy.changed_rows(), (QList<int>{0, 1}));
    }
};

QTEST_MAIN(ConversationListModelTest)
#include "test_conversation_list_model.moc"
