// The inbox against the development server: its seeded workspace of 66
// conversations, real pictures, its faults switched on through the control
// endpoint; screenshots of what it shows in build/screenshots/inbox/.

#include "app/api/mobile_api_client.h"
#include "app/background_task.h"
#include "app/models/conversation_list_model.h"
#include "app/pages/conversations/conversation_list_view.h"
#include "app/pages/conversations/conversation_row.h"
#include "app/pages/conversations/conversations_page.h"
#include "app/readers/json_values.h"
#include "app/state/app_state.h"
#include "app/widgets/common/avatar.h"
#include "app/widgets/common/icon_button.h"
#include "app/widgets/common/picture_loader.h"
#include "support/dev_server.h"
#include "support/isolation.h"
#include "support/model_check.h"
#include "support/page_look.h"
#include "support/screenshots.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {} // namespace

// Drives one ConversationsPage against a running development server. The server, client, state and
// window are built once in initTestCase and shared, so each test starts from the tab, rows and
// scroll position the one before it left behind. Qt Test runs the slots in the order they are
// declared, and that order matters: most tests expect the "all" tab with its first 50 rows, and
// the one that expires the tokens leaves no usable session. The helpers wait until no background
// task is active, because the page drops a request made while a load is running.
class ConversationsLiveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DevServer> server_;
    // The members are destroyed from the bottom up, so the window goes before the state and client
    // it refers to, and the server goes last.
    std::unique_ptr<IsolatedEnvironment> env_;
    AppConfig config_;
    std::unique_ptr<MobileApiClient> api_;
    std::unique_ptr<AppState> state_;
    std::unique_ptr<QWidget> root_;
    // Owned by root_, its parent widget; it must not be used after root_ is reset.
    ConversationsPage* page_ = nullptr;
    // The id from the login reply, which the "me" tab's rows are compared with.
    qint64 user_id_ = 0;

    const ConversationListModel* model() const {
        return qobject_cast<const ConversationListModel*>(
            page_->findChild<ConversationListView*>("conversationList")->model());
    }
    QLabel* banner() const { return page_->findChild<QLabel*>("errorBanner"); }
    void click_tab(const QString& key) {
        QTest::mouseClick(page_->findChild<QPushButton*>("tab_" + key), Qt::LeftButton);
    }
    // Reloads and waits until the reply is on screen.
    void reload() {
        // The first wait is needed as well as the last: a refresh during a running load sends
        // nothing, and the caller would then look at the older reply.
        QTRY_VERIFY(active_task_count() == 0);
        page_->refresh();
        QTRY_VERIFY(active_task_count() == 0);
    }
    void save(const QString& name) {
        QTRY_VERIFY(active_task_count() == 0);
        // Idle tasks alone are not enough for a steady picture; the avatars must have come in and
        // the layout must have settled too.
        QTRY_VERIFY(pictures_arrived() && layout_settled(*root_));
        qInfo("%s", qPrintable(save_screenshot(*root_, "inbox/" + name)));
    }

private Q_SLOTS:
    void initTestCase() {
        server_ = std::make_unique<DevServer>();
        // A skip inside initTestCase skips all the tests of the class, so a machine that cannot
        // start the server reports no failures.
        if (!server_->start()) {
            QSKIP(qPrintable(server_->error()));
        }
        use_application_look();
        env_ = std::make_unique<IsolatedEnvironment>();
        config_.api_base_url = server_->api_url();
        config_.site_base_url = server_->site_url();
        // Ten minutes, longer than the run should take, so the loads are those the tests ask for
        // and no timed poll mixes in.
        config_.conversation_poll_ms = 600000;
        api_ = std::make_unique<MobileApiClient>(config_);
        const QJsonObject login = api_->login(DevServer::email(), DevServer::password());
        user_id_ = safe_int(login.value("user").toObject().value("id"));
        state_ = std::make_unique<AppState>();
        // The session is applied before the page is built on the state, so the page's first load,
        // started by showing it, already has its login.
        state_->apply_login(login);
        root_ = std::make_unique<QWidget>();
        page_ = new ConversationsPage(*api_, *state_, root_.get());
        check_models(page_);
        hold_page(*root_, page_);
        root_->show();
        QVERIFY(QTest::qWaitForWindowExposed(root_.get()));
        QTRY_VERIFY_WITH_TIMEOUT(model()->rowCount() > 0, 10000);
    }
    void cleanupTestCase() {
        // The window goes first so that nothing starts new loads; the tasks still running then end
        // while the client and the server exist.
        root_.reset();
        QTRY_VERIFY_WITH_TIMEOUT(active_task_count() == 0, 10000);
    }

    void the_first_fifty_of_every_status() {
        // The page asks for 50 conversations at a time, so 16 of the 66 are still to come.
        QCOMPARE(model()->rowCount(), 50); // of 66
        QSet<qint64> ids;
        for (int i = 0; i < model()->rowCount(); ++i) {
            ids << safe_int(model()->record(i).value("id"));
            // The reply carries one `now` for the whole list; the model hands it out with each
            // record as server_now.
            QVERIFY(!model()->record(i).value("server_now").toString().isEmpty());
        }
        // A set drops duplicates, so 50 ids here means that no conversation came twice.
        QCOMPARE(ids.size(), 50);
        // Wait for the pictures the rows asked for, then look.
        const QSize size =
            Avatar::picture_size(ConversationRow::AVATAR_SIZE, root_->devicePixelRatioF());
        // The lambda runs again at each try. The cache is asked by address and pixel size, so the
        // size must be the one the rows use at this window's device pixel ratio, or the lookup
        // would miss. Rows without an address have nothing to wait for.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (int i = 0; i < model()->rowCount(); ++i) {
                    const QString url = model()->content(i).avatar_url;
                    if (!url.isEmpty() && PictureLoader::instance()->cached(url, size).isNull()) {
                        return false;
                    }
                }
                return true;
            }(),
            10000);
        save("dev_all");
    }

    // The server's `now` moves every second; a poll that brings nothing new
    // changes nothing on screen.
    void an_idle_poll_changes_nothing() {
        // The spies are connected before the reload, so that a change made as soon as the reply
        // comes in is caught.
        QSignalSpy changed(model(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model(), &QAbstractItemModel::modelReset);
        QSignalSpy layout(model(), &QAbstractItemModel::layoutChanged);
        // The next second, so the reply's `now` is another one.
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        // The clock is compared in whole seconds, so this takes one second at most; the limit
        // leaves one to spare.
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentSecsSinceEpoch() > second, 2000);
        reload();
        QVERIFY(changed.isEmpty());
        QVERIFY(reset.isEmpty());
        QVERIFY(layout.isEmpty());
    }

    void the_operators_own_tab() {
        click_tab("me");
        QTRY_VERIFY(active_task_count() == 0);
        QVERIFY(model()->rowCount() > 0);
        for (int i = 0; i < model()->rowCount(); ++i) {
            // The "me" tab is checked by the id from the sign-in, not by the operator's name,
            // which another operator could share.
            QCOMPARE(safe_int(model()->record(i).value("assigned_user_id")), user_id_);
        }
        click_tab("none");
        QTRY_VERIFY(active_task_count() == 0);
        for (int i = 0; i < model()->rowCount(); ++i) {
            QCOMPARE(safe_int(model()->record(i).value("assigned_user_id")), 0);
        }
        click_tab("unread");
        QTRY_VERIFY(active_task_count() == 0);
        for (int i = 0; i < model()->rowCount(); ++i) {
            QVERIFY(safe_int(model()->record(i).value("unread")) > 0);
        }
        save("dev_unread_tab");
        // Back to "all", which the search test needs for its choice of a name.
        click_tab("all");
        QTRY_VERIFY(active_task_count() == 0);
    }

    void searching_by_name() {
        // An English visitor: the test types it key by key.
        QString needle;
        for (int i = 0; i < model()->rowCount() && needle.isEmpty(); ++i) {
            const QString name = model()->record(i).value("visitor_name").toString();
            if (!name.isEmpty() && name.at(0).unicode() < 0x80) {
                // The last word of the name is enough: "John Smith" would give "Smith".
                needle = name.split(' ').last();
            }
        }
        QVERIFY(!needle.isEmpty());
        QTest::mouseClick(page_->findChild<IconButton*>("searchButton"), Qt::LeftButton);
        auto* field = page_->findChild<QLineEdit*>("conversationSearch");
        QTest::keyClicks(field, needle);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(active_task_count() == 0);
        // Fewer than 50 rows shows that the search narrowed the list, and more than none that the
        // loop below has something to check.
        QVERIFY(model()->rowCount() > 0 && model()->rowCount() < 50);
        for (int i = 0; i < model()->rowCount(); ++i) {
            const QJsonObject row = model()->record(i);
            // A row may match by any of these five fields, so they are joined and the word is
            // looked for in the whole, in either case.
            const QString haystack =
                QStringList{row.value("visitor_name").toString(),
                            row.value("visitor_phone").toString(),
                            row.value("visitor_email").toString(),
                            row.value("last_body").toString(), row.value("ticket_id").toString()}
                    .join(' ');
            QVERIFY2(haystack.contains(needle, Qt::CaseInsensitive), qPrintable(haystack));
        }
        save("dev_search");
        click_tab("none");
        // The field still holds the first needle, and typing adds to it: "Smith" becomes
        // "Smithzzzz-nobody".
        QTest::keyClicks(field, "zzzz-nobody");
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(page_->findChild<QLabel*>("emptyText")->isVisible());
        save("dev_empty");
        // Hiding the field empties it and reloads; a tab clicked meanwhile
        // would be dropped, so wait.
        QTest::mouseClick(page_->findChild<IconButton*>("searchButton"), Qt::LeftButton);
        QTRY_VERIFY(active_task_count() == 0);
        click_tab("all");
        QTRY_VERIFY(active_task_count() == 0);
        // The empty field and the "all" tab bring back the 50 rows that the next test counts.
        QCOMPARE(model()->rowCount(), 50);
    }

    void server_faults_show_in_the_banner() {
        // The fault stays on for later loads until another control call changes it. An empty
        // answer from control would mean that the server did not take the order.
        QVERIFY(!server_->control({{"status", QJsonObject{{"conversations", 503}}}}).isEmpty());
        reload();
        QVERIFY(banner()->isVisible());
        QVERIFY(!shown_text(banner()->text()).isEmpty());
        // A failed load leaves the rows of the last good one in place.
        QCOMPARE(model()->rowCount(), 50);
        save("dev_banner");
        // The status goes back to 0 in the same call, so that the next load fails on its body and
        // not on the 503 again.
        QVERIFY(!server_
                     ->control({{"invalid_json", QJsonObject{{"conversations", true}}},
                                {"status", QJsonObject{{"conversations", 0}}}})
                     .isEmpty());
        reload();
        QCOMPARE(shown_text(banner()->text()), "پاسخ نامعتبر از سرور دریافت شد.");
        QVERIFY(!server_->control({{"reset", true}}).isEmpty());
        reload();
        QVERIFY(banner()->isHidden());
    }

    // The seeded workspace holds more than a page: its counts stand by the
    // tabs, and scrolling to the end brings the rest.
    void every_conversation_is_reachable() {
        // Asked directly from the client, past the page, so the tab labels are compared with the
        // server's own numbers instead of a fixed 66.
        const QJsonObject first =
            api_->conversations("all", "all", "all", std::nullopt, std::nullopt, 1, 50);
        const QJsonObject counts = first.value("counts").toObject();
        const int total = counts.value("all").toInt();
        // With 50 or fewer there would be no second page, and the scrolling below would prove
        // nothing.
        QVERIFY2(total > 50, qPrintable(QString::number(total)));
        QCOMPARE(page_->findChild<QPushButton*>("tab_all")->text(),
                 QStringLiteral("همه (%1)").arg(total));
        QVERIFY(page_->findChild<QPushButton*>("tab_unread")
                    ->text()
                    .endsWith(QStringLiteral(" (%1)").arg(counts.value("unread").toInt())));
        QCOMPARE(model()->conversation_count(), 50);

        auto* list = page_->findChild<ConversationListView*>("conversationList");
        QScrollBar* scroll = list->verticalScrollBar();
        scroll->setValue(scroll->maximum());
        // conversation_count leaves out the loading row, which rowCount includes while a page is
        // on its way. The two agree again once the load has ended.
        QTRY_COMPARE_WITH_TIMEOUT(model()->conversation_count(), total, 10000);
        QTRY_VERIFY(active_task_count() == 0);
        QCOMPARE(model()->rowCount(), total);
        QSet<qint64> ids;
        for (int i = 0; i < model()->conversation_count(); ++i) {
            ids << safe_int(model()->record(i).value("id"));
        }
        // As many different ids as conversations: the second page neither repeats nor skips rows
        // of the first.
        QCOMPARE(int(ids.size()), total);
        save("dev_all_pages");

        scroll->setValue(scroll->maximum() / 2);
        // Read back instead of computed, since the scroll bar decides which value it really took.
        const int kept = scroll->value();
        reload();
        // The reload fetches the pages already reached, not just the first, otherwise the list
        // would shrink to 50 under the reader.
        QCOMPARE(model()->conversation_count(), total);
        QCOMPARE(scroll->value(), kept);
        scroll->setValue(0);
    }

    // Last: the session ends.
    void expired_tokens_end_the_session() {
        QSignalSpy expired(page_, &ConversationsPage::auth_failed);
        QVERIFY(!server_->control({{"expire_tokens", true}}).isEmpty());
        page_->refresh();
        // One refresh, one signal: the failure is reported once and goes to the signal instead of
        // the banner.
        QTRY_COMPARE(expired.size(), 1);
        QVERIFY(!expired.first().at(0).toString().isEmpty());
        QVERIFY(banner()->isHidden());
    }
};

// Supplies a main() with a QApplication, which the widgets need before the first of them is built.
QTEST_MAIN(ConversationsLiveTest)
#include "test_conversations_live.moc"
